// Shows each key read as four hex digits, one per line, until the key q.
// With a file name as argument each line also goes to that file, written at
// once, so a test outside the terminal can read what the program got.
#include <cstdio>

#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/numtext.h>

namespace {

std::FILE* gReport = nullptr;

void report(std::string_view line) {
    pf::conWriteLn(line);
    if (gReport) {
        std::fprintf(gReport, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(gReport);
    }
}

}  // namespace

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    if (argc > 1) gReport = std::fopen(argv[1], "a");
    report("ready");
    for (;;) {
        std::uint16_t key = pf::conReadKeyWord();
        report(pf::hexStr(key, 4).view());
        if ((key & 0xFF) == 'q') {
            if (gReport) std::fclose(gReport);
            return 0;
        }
    }
}
