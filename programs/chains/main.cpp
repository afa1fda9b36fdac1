#include "platform/runtime.h"
#include "programs/chains/chains.h"

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    return chains();
}
