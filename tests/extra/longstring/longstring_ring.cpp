// Runs the LongString start-up step of a build with another ring size, then
// takes temporaries until the ring has wrapped and reports how many slots it used.
#include <algorithm>

#include <textmodes/modules/longstring/longstring.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/numtext.h>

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
