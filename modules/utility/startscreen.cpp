/*
 * Picks the recorded video mode by whether the console is a terminal.
 */
#include <textmodes/modules/utility/utility.h>

#include <textmodes/platform/terminal/console.h>

namespace textmodes {

std::uint8_t StartVideoMode = 0;
std::uint8_t StartAttr = 0;

void captureStartScreen() {
    StartVideoMode = pf::conIsTerminal() ? 3 : 7;
    StartAttr = 7;
}

}  // namespace textmodes
