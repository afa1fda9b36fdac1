// Shows each key read as four hex digits, one per line, until the key q.
#include "platform/console.h"
#include "platform/numtext.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    pf::conWriteLn("ready");
    for (;;) {
        std::uint16_t key = pf::conReadKeyWord();
        pf::conWriteLn(pf::hexStr(key, 4));
        if ((key & 0xFF) == 'q') return 0;
    }
}
