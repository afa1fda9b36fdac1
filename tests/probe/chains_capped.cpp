// chains with a heap that grants only a given number of requests: the
// program's own run, for the tests of its failure paths.
//     chains_capped N     N requests succeed, every later one is refused
#include <cstdlib>

#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/private/testing.h>
#include "../../programs/chains/chains.h"

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    if (argc > 1) pf::testing::heapFailAfter(std::atol(argv[1]));
    return chains();
}
