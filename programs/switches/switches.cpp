// switches: prints its own command tail, parses it into switches, and prints
// every switch with its name, value type and value beside the heap figures,
// reading the list in order and releasing it, or popping it switch by switch
// when a file named DoPop is in the current folder.
#include <array>
#include <string_view>

#include <textmodes/modules/cmdline/cmdline.h>
#include <textmodes/modules/utility/utility.h>
#include <textmodes/platform/files/bytefile.h>
#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/os.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/numtext.h>

namespace {

// Indexed by ValueType, so the order must follow svString, svReal, svInteger; the names are
// blank-padded to seven characters.
constexpr std::array<std::string_view, 3> TypeNames = {"String ", "Real   ", "Integer"};

pf::TextFile out;
bool toConsole = false;

// The indent is cut from a literal of ten blanks, so it must stay within 0 to 10; line(0) gives an
// empty line.
void line(int indent, std::string_view text = {}, std::string_view more = {}) {
    pf::Write(out, std::string_view("          ", static_cast<std::size_t>(indent)));
    pf::Write(out, text);
    pf::WriteLn(out, more);
}

void heapFigures(int indent) {
    line(indent, "MaxAvail = ", pf::intStr(pf::heapMaxAvail()).view());
    line(indent, "MemAvail = ", pf::intStr(pf::heapMemAvail()).view());
}

// Flushes first because the prompt goes through the console calls, not through out; otherwise
// buffered report text could appear after it. With redirected output it returns at once, so no run
// waits for a key.
void pause() {
    if (!toConsole) return;
    pf::Flush(out);
    pf::conWrite("Any key to continue...");
    pf::conWaitKey();
    pf::conWriteLn();
}

ShortString valueText(const SwitchRec& s) {
    switch (s.ValueType) {
        case svString: return s.StrValue;
        case svReal: return pf::realStr(s.RealValue, 23);
        case svInteger: return pf::intStr(s.IntValue);
    }
    // Reached only for a value type outside the three, which printSwitch shows as "?" with an
    // empty value.
    return {};
}

void printSwitch(const SwitchRec& s) {
    line(10, "Name = ", s.Name.view());
    line(10, "Value type = ", s.ValueType <= svInteger ? TypeNames[s.ValueType] : "?");
    line(10, "Switch Value = ", valueText(s).view());
    heapFigures(10);
    line(0);
    pause();
}

}  // namespace

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    pf::openReportOutput(out);
    // Must be set before the first pause, which reads it; 1 is the standard output descriptor.
    toConsole = pf::isConsole(1);

    const ShortString CmdTail = pf::commandTail();
    pf::WriteLn(out);
    pf::WriteLn(out);
    line(8, "The command tail is");
    line(8, CmdTail.view());
    heapFigures(8);
    line(0);

    clInit();
    std::int16_t ErrorReturn = 0;
    CharSet switchChars = CharSet::of("-;");
    switchChars.add(clSwitchChar());
    clParse(nullptr, false, switchChars, CharSet::of(":="), ErrorReturn);
    line(10, "Error return = ", pf::intStr(ErrorReturn).view());

    SwitchRec sw;
    // Both loops end when the call returns false. Heap figures are printed after each switch, so
    // the effect of popping can be followed step by step.
    if (pf::fileExists("DoPop")) {
        while (clPop(sw)) printSwitch(sw);
    } else {
        while (clGetNext(sw)) printSwitch(sw);
        // Comes before the final memory figures, so they are taken with the list released.
        clFree();
    }

    line(8, "Final memory values.");
    heapFigures(8);
    if (ErrorReturn != 0) {
        line(0);
        pause();
    }
    pf::Close(out);
    return 0;
}
