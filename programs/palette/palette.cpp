// palette: asks where to put the colour panel and how it should behave, then
// lets the user pick attributes one after another, writing a line in each
// picked attribute that names it, until the user has had enough. At the end
// the screen is put back and the free heap at start and end is reported.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <textmodes/platform/runtime/callsite.h>
#include <string_view>

#include <textmodes/modules/colorpanel/colorpanel.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/numtext.h>

namespace {

constexpr char kPromptEnd[] = "\xAF ";   // the right-pointing double angle and a blank

// The panel in orientation 0 needs its frame lines 25 columns and 17 rows apart.
constexpr int kPanelWidth = 25, kPanelHeight = 17;

// Asks one T/F question: keys are read without echo until T or F (either
// case); every other key rings the bell. The letter is echoed, then the line ends.
bool askTrueFalse(const char* question) {
    pf::conWrite(question);
    pf::conWrite(kPromptEnd);
    for (;;) {
        // An extended key is one key (one bell), not a 0 and a scan code.
        char c = pf::upCase(static_cast<char>(pf::conReadKeyWord() & 0xFF));
        if (c == 'T' || c == 'F') {
            pf::conWriteLn(std::string_view(&c, 1));
            return c == 'T';
        }
        pf::conWrite("\a");
    }
}

// Reads an answer line and takes the whole number it begins with (blanks
// before it allowed); whatever follows the number after a blank is the rest
// of the line and is discarded. No number there, or other characters run
// into it ("12x"), or a number beyond 32 bits, is the fatal I/O error 106.
std::int32_t readWholeNumber(pf::CallSite where = pf::CallSite::current()) {
    const ShortString line = pf::conReadLine();
    std::string_view word = line.view();
    word.remove_prefix(std::min(word.find_first_not_of(" \t"), word.size()));
    word = word.substr(0, word.find_first_of(" \t"));
    std::string_view digits = word;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        (word.front() == '+' && digits.front() == '-'))
        pf::runError(106, where);
    return value;
}

std::uint8_t askCoordinate(const char* name, int largest) {
    pf::conWrite("     ");
    pf::conWrite(name);
    pf::conWrite(" coordinate [0..");
    pf::conWrite(pf::intStr(largest, 2));
    pf::conWrite(", 255]  ");
    pf::conWrite(kPromptEnd);
    return static_cast<std::uint8_t>(readWholeNumber());   // the low 8 bits
}

}  // namespace

int main(int argc, char** argv) {
    pf::startUp(argc, argv);

    const std::int32_t memAtStart = static_cast<std::int32_t>(pf::heapMemAvail());
    const std::int32_t maxAtStart = static_cast<std::int32_t>(pf::heapMaxAvail());
    const std::uint8_t width = pf::screenWidth(), height = pf::screenHeight();

    // A screen too small for the panel would give a broken picture: say so instead.
    if (width < kPanelWidth + 1 || height < kPanelHeight + 1) {
        pf::conWrite("The screen is too small for the color panel: it needs ");
        pf::conWrite(pf::intStr(kPanelWidth + 1));
        pf::conWrite(" columns and ");
        pf::conWrite(pf::intStr(kPanelHeight + 1));
        pf::conWriteLn(" rows.");
        pf::halt(1);
    }

    pf::conWriteLn("Locate the color panel where?");
    const std::uint8_t row = askCoordinate("Row", height - kPanelHeight);
    const std::uint8_t col = askCoordinate("Col", width - kPanelWidth);
    const bool erasePanel = askTrueFalse("Erase panel? [T/F]   ");
    bool eraseCursor = false;
    if (!erasePanel) eraseCursor = askTrueFalse("Erase cursor? [T/F]  ");
    const bool wrapCursor = askTrueFalse("Wrap cursor? [T/F]   ");

    const int msgRow = row < 4 ? height - 3 : 1;
    const int msgCol = width / 2 - 7;

    int savedX, savedY;
    pf::whereXYAbs(savedX, savedY);
    pf::ScreenSave* savedScreen = pf::saveRect(1, 1, width, height);
    pf::clrScr();

    std::uint8_t current = 0, lastAttr = 0;
    bool done = false;
    auto failed = [&] { return current >= cpMakeWindowFailed && current <= cpEscape; };
    do {
        current = ColorPanel(row, col, current, pf::frameChars, 0, erasePanel, eraseCursor, wrapCursor,
                             " Color Panel ");
        if (current == cpMakeWindowFailed || current == cpDisplayWindowFailed) {
            pf::writeAt(pf::center(current == cpMakeWindowFailed ? "Error in MakeWindow" : "Error in DisplayWindow",
                                   width).view(),
                        msgRow, 1, 7);
            continue;   // no question: the run ends
        }
        if (current == cpInsert) {
            current = lastAttr;
            pf::writeAt(pf::center((ShortString("Re-written in ") + Attr2Str(current)).view(), width).view(), msgRow,
                        1, current);
        } else {
            pf::writeAt(pf::center((ShortString("Written in ") + Attr2Str(current)).view(), width).view(), msgRow, 1,
                        current);
            lastAttr = current;
        }
        ShortString again("Again? ");
        again += kPromptEnd;
        done = !pf::yesOrNo(again.view(), msgRow + 2, msgCol, 0x70, true);
        pf::writeAt("                ", msgRow + 2, msgCol, 0);
    } while (!done && !failed());

    if (failed()) {
        pf::gotoXYAbs(1, height / 2 + 2);
        pf::conWrite("\a");
        ShortString anyKey("Any key to return to DOS... ");
        anyKey += kPromptEnd;
        pf::conWrite(pf::trimTrail(pf::center(anyKey.view(), width).view()));
        pf::conReadKey();
    }

    if (savedScreen != nullptr) pf::restoreRect(savedScreen);
    pf::gotoXYAbs(savedX, savedY);

    pf::conWrite("Total heap at start = ");
    pf::conWriteLn(pf::intStr(memAtStart));
    pf::conWrite("Total heap at end   = ");
    pf::conWriteLn(pf::intStr(static_cast<std::int32_t>(pf::heapMemAvail())));
    pf::conWrite("Largest contiguous block on heap at start = ");
    pf::conWriteLn(pf::intStr(maxAtStart));
    pf::conWrite("Largest contiguous block on heap at end   = ");
    pf::conWriteLn(pf::intStr(static_cast<std::int32_t>(pf::heapMaxAvail())));
    return 0;
}
