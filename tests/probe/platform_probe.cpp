// A small program for the platform tests: each mode drives one platform path
// the way a program does, and prints what it got on standard output.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/os.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/numtext.h>

namespace {

pf::TextFile out;

void say(std::string_view s) {
    pf::WriteLn(out, s);
    pf::Flush(out);
}

// An exit step that says so and then waits to be signalled.
void waitingExitStep() {
    static const char text[] = "in the exit step\n";
    ssize_t ignored = ::write(1, text, sizeof text - 1);
    (void)ignored;
    for (;;) ::pause();
}

void* volatile forgotten = nullptr;

}  // namespace

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    std::string mode = argc > 1 ? argv[1] : "";
    pf::openReportOutput(out);
    if (mode == "fatal") {
        pf::Write(out, "pending text without a line end");
        pf::runError(104);
    } else if (mode == "keys") {  // every key as its 16-bit code, until q
        pf::conWriteLn("keys\xAF ");
        for (;;) {
            std::uint16_t k = pf::conReadKeyWord();
            say(pf::hexStr(k, 4).view());
            if ((k & 0xFF) == 'q') break;
        }
    } else if (mode == "readkey") {  // the two-step form: 0, then the scan code
        pf::conWriteLn("keys\xAF ");
        for (int i = 0; i < 4; ++i) say(pf::intStr(static_cast<unsigned char>(pf::conReadKey())).view());
    } else if (mode == "line") {
        for (;;) {
            pf::conWrite("Say \xAF ");
            ShortString s = pf::conReadLine();
            say("[" + s.str() + "]");
        }
    } else if (mode == "int") {
        for (;;) {
            pf::conWrite("Number \xAF ");
            say(pf::intStr(pf::conReadInt()).view());
        }
    } else if (mode == "tail") {
        say("[" + pf::commandTail().str() + "]");
    } else if (mode == "console") {
        pf::conWriteLn("to the console: \xAF\xCD\xF8");
        say(pf::boolStr(pf::isConsole(1)).view());
    } else if (mode == "exitstep") {  // raw mode on, then an exit step that waits to be signalled
        pf::conWrite("ready\xAF ");
        pf::conReadKey();
        pf::onExit(waitingExitStep);
        say("ending");
    } else if (mode == "leak") {  // a block allocated and forgotten
        forgotten = pf::heapAlloc(100);
        forgotten = nullptr;
        say("forgotten");
    } else if (mode == "throw") {  // raw mode on, then an exception out of main
        pf::conWrite("ready\xAF ");
        pf::conReadKey();
        throw std::runtime_error("left main");
    } else if (mode == "wait") {  // raw mode on, then wait to be signalled
        pf::conWrite("ready\xAF ");
        pf::conReadKey();
        say("after key");
        pf::conReadKey();
    }
    return 0;
}
