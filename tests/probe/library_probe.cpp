// The library as a host program meets it: the heap size, the arguments after
// start-up, and a module used before start-up. Driven by tests/extra/library/library.py.
//     library_probe args ARG...    removes "args" and ARG 1 from argv after start-up, then parses
//                                  the command tail
//     library_probe keep ARG...    the same with argv left as it is
//     library_probe nostart        cxMul without pf::startUp
//     library_probe size N         pf::heapSetSize(N) before start-up, then the figures
//     library_probe late N         pf::heapSetSize(N) after start-up
//     library_probe request        the figures, then whether a request of 8 bytes gives a block
//                                  (no start-up: for a run under an address-space limit)
//     library_probe newhandler     a new-handler of the program's own set before start-up: the one in
//                                  force after it
//     library_probe fill [N]       pf::heapSetSize(N) (none: the built size), then 60000-byte
//                                  LongStrings until the heap refuses one
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include <textmodes/modules/cmdline/cmdline.h>
#include <textmodes/modules/complex/complex.h>
#include <textmodes/modules/longstring/longstring.h>
#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/os.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/text/numtext.h>

namespace {

pf::TextFile out;

void say(std::string_view a, std::string_view b = {}) {
    pf::Write(out, a);
    pf::WriteLn(out, b);
}

void figures() {
    say("size ", pf::intStr(static_cast<std::int32_t>(pf::heapSize())).view());
    say("MemAvail ", pf::intStr(static_cast<std::int32_t>(pf::heapMemAvail())).view());
    say("MaxAvail ", pf::intStr(static_cast<std::int32_t>(pf::heapMaxAvail())).view());
}

void openOut() {
    pf::AssignStdOut(out);
    pf::Rewrite(out);
}

// Removes argv[1] as an argument parser removes an option it took: the later
// entries move down, the end is marked with null, and the removed text is wiped.
void removeFirstArgument(int& argc, char** argv) {
    std::memset(argv[1], 'X', std::strlen(argv[1]));
    for (int i = 1; i < argc; ++i) argv[i] = argv[i + 1];
    --argc;
}

// The blocks of the fill run: a plain table, so that they stay reachable
// until the very end (no destructor empties it).
constexpr int kMaxBlocks = 40000;
LongString blocks[kMaxBlocks];
int filled = 0;
void reportFilled() {
    say("blocks ", pf::intStr(filled).view());
    pf::Flush(out);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "args" || mode == "keep") {
        pf::startUp(argc, argv);
        openOut();
        if (mode == "args" && argc > 2) {
            removeFirstArgument(argc, argv);
            removeFirstArgument(argc, argv);
        }
        std::int16_t error = -1;
        clInit();
        clParse(nullptr, true, CharSet::of("/"), CharSet::of("="), error);
        say("error ", pf::intStr(error).view());
        SwitchRec s;
        while (clGetNext(s)) say(s.Name.view(), (ShortString(" = ") + s.StrValue).view());
        clFree();
        say("tail", pf::commandTail().view());
        return 0;
    }
    if (mode == "nostart") {
        openOut();
        const Complex a{1, 2}, b{3, 4};
        ComplexPtr z = cxMul(&a, &b);
        say("product ", pf::realStr(z->Re, 0).view());
        return 0;
    }
    if (mode == "size" && argc == 3) {
        pf::heapSetSize(std::atoll(argv[2]));
        openOut();
        figures();
        pf::startUp(argc, argv);
        return 0;
    }
    if (mode == "request") {
        openOut();
        figures();
        say(pf::heapAlloc(8) != nullptr ? "block given" : "no block");
        return 0;
    }
    if (mode == "newhandler") {
        std::new_handler own = [] { std::_Exit(7); };
        std::set_new_handler(own);
        pf::startUp(argc, argv);
        openOut();
        say(std::get_new_handler() == own ? "the program's own new-handler" : "another new-handler");
        return 0;
    }
    if (mode == "late" && argc == 3) {
        pf::startUp(argc, argv);
        pf::heapSetSize(std::atoll(argv[2]));
        return 0;
    }
    if (mode == "fill") {
        if (argc == 3) pf::heapSetSize(std::atoll(argv[2]));
        pf::startUp(argc, argv);
        openOut();
        figures();
        pf::Flush(out);
        pf::onExit(reportFilled);
        while (filled < kMaxBlocks) {
            lsInit(blocks[filled], 60000);  // a refusal ends the program: run-time error 250
            ++filled;
        }
        return 3;
    }
    return 2;
}
