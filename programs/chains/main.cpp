/*
 * Performs the platform start-up, then returns the result of chains() as exit code.
 */
#include <textmodes/platform/runtime/runtime.h>
#include "chains.h"

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    return chains();
}
