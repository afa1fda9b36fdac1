// Shows each event the new programs' read gives, one line each, until the
// key q: "key CODE TEXT" (TEXT the typed text's bytes in hex, "-" for none),
// "paste TEXT", "resize COLUMNSxROWS", "mouse ...". With a file name as
// argument each line also goes to that file, written at once, so a test
// outside the terminal can read what the program got. With a second
// argument "mouse" the screen is the kit's and mouse reports are on. With
// "edit" it runs the classic editing line on the screen's bottom row instead,
// behind the prompt "Add:", and after a resize moves the field to the new
// bottom row behind "Added:"; then it shows "text TEXT" and ends.
#include <cstdio>
#include <string>
#include <string_view>

#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/editline.h>
#include <textmodes/platform/terminal/events.h>
#include <textmodes/platform/terminal/input.h>
#include <textmodes/platform/terminal/screen.h>
#include <textmodes/platform/text/numtext.h>

namespace {

std::FILE* gReport = nullptr;

void report(const std::string& line) {
    pf::conWriteLn(line);
    if (gReport) {
        std::fprintf(gReport, "%s\n", line.c_str());
        std::fflush(gReport);
    }
}

std::string hexBytes(std::string_view s) {
    if (s.empty()) return "-";
    std::string out;
    for (char c : s) out += pf::hexStr(static_cast<unsigned char>(c), 2).str();
    return out;
}

std::string describe(const tmx::Event& e) {
    switch (e.kind) {
        case tmx::EventKind::None: return "none";
        case tmx::EventKind::Key: return "key " + pf::hexStr(e.key, 4).str() + " " + hexBytes(e.text);
        case tmx::EventKind::Paste: return "paste " + hexBytes(e.text);
        case tmx::EventKind::Resize:
            return "resize " + std::to_string(e.size.columns) + "x" + std::to_string(e.size.rows);
        case tmx::EventKind::Mouse:
            return "mouse " + std::to_string(static_cast<int>(e.mouse.button)) + " " + std::to_string(e.mouse.row) +
                   "," + std::to_string(e.mouse.col) + (e.mouse.press ? " down" : " up") +
                   (e.mouse.doubleClick ? " double" : "");
    }
    return "?";
}

}  // namespace

// The classic editing line that follows a resize to the bottom row.
int editAtTheBottom() {
    pf::screenFollows(true);
    pf::clrScr();
    pf::writeAt("Add:", pf::screenHeight(), 1, 0x07);
    pf::EditField f;
    f.row = pf::screenHeight();
    f.col = 6;
    f.width = 30;
    f.attr = 0x1E;
    f.refreshField = [](void*, pf::EditField& field, bool resized) {
        if (!resized) return;
        pf::clrScr();
        field.row = pf::screenHeight();
        field.col = 8;
        pf::writeAt("Added:", field.row, 1, 0x07);
    };
    ShortString text;
    pf::conEditLine(text, f);
    pf::clrScr();
    report("text " + text.str());
    pf::conReadKeyWord();
    return 0;
}

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    if (argc > 1) gReport = std::fopen(argv[1], "a");
    if (argc > 2 && std::string_view(argv[2]) == "edit") return editAtTheBottom();
    if (argc > 2 && std::string_view(argv[2]) == "mouse") {
        pf::clrScr();
        tmx::mouseEvents(true);
    }
    report("ready");
    for (;;) {
        tmx::Event e = tmx::readEvent();
        report(describe(e));
        if (e.kind == tmx::EventKind::Key && e.key == 0x1071) {
            if (gReport) std::fclose(gReport);
            return 0;
        }
    }
}
