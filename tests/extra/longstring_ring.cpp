// Runs the LongString start-up step of a build with another ring size, then
// takes temporaries until the ring has wrapped and reports how many slots it used.
#include <algorithm>

#include "modules/longstring/longstring.h"
#include "platform/console.h"
#include "platform/numtext.h"

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    int highest = -1;
    for (int i = 0; i < 250; ++i) {
        lsStr2LongStringF("x");
        highest = std::max(highest, lsRingPosition());
    }
    pf::conWriteLn(ShortString("RingSize ") + pf::intStr(RingSize) + ", slots used " + pf::intStr(highest + 1));
    return 0;
}
