// wordswap: replaces a word in every line of a text file, without regard to
// case over code page 437, and prints the lines sorted, then how many lines
// and replacements there were. Lines may be of any length up to 65517
// characters.
//
//     wordswap -file=NAME -from=WORD -to=TEXT [-descending]
//
// Each argument is one setting, its value as the user typed it: a path with
// folders (-file=sub/../notes.txt), dashes or blanks (in the shell's quotes)
// reaches the program whole; the words, typed in UTF-8, are matched as code
// page 437 text. Written against the C++ layer (namespace tmx):
// records owned by tmx::LongStr, temporaries kept with tmx::keep, and the
// lines in a typed list sorted by a capturing lambda.
#include <cstdint>
#include <string>
#include <string_view>

#include <textmodes/modules/lists/layer.h>
#include <textmodes/modules/longstring/layer.h>
#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/text/numtext.h>
#include <textmodes/platform/text/utf8.h>

namespace {

pf::TextFile out;

[[noreturn]] void usage(std::string_view why) {
    pf::WriteLn(out, why);
    pf::WriteLn(out, "Usage: wordswap -file=NAME -from=WORD -to=TEXT [-descending]");
    pf::Close(out);
    pf::halt(1);
}

}  // namespace

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    pf::openReportOutput(out);

    std::string fileName;
    ShortString from, to;
    bool haveFile = false, haveFrom = false, haveTo = false, descending = false;
    for (int i = 1; i < argc; ++i) {
        // -NAME=VALUE (or -NAME:VALUE), the value as it stands; -NAME alone.
        std::string_view arg = argv[i];
        std::string_view name = arg.substr(0, arg.find_first_of("=:"));
        const bool hasValue = name.size() < arg.size();
        const std::string_view value = hasValue ? arg.substr(name.size() + 1) : std::string_view();
        if (!name.empty() && name[0] == '-') name.remove_prefix(1);
        if (arg.empty() || arg[0] != '-') usage((ShortString("Unknown switch: ") + ShortString(arg)).view());
        if (name == "file" && hasValue) fileName = value, haveFile = true;
        else if (name == "from" && !value.empty()) from = pf::utf8ToShortString(value), haveFrom = true;
        else if (name == "to" && hasValue) to = pf::utf8ToShortString(value), haveTo = true;
        else if (name == "descending" && !hasValue) descending = true;
        else if (name != "from") usage((ShortString("Unknown switch: ") + ShortString(name)).view());
    }
    if (!haveFile || !haveFrom || !haveTo) usage("The file, the word and its replacement are needed.");

    pf::TextFile in;
    pf::Assign(in, fileName);
    pf::Reset(in);  // a file that cannot be opened is the fatal I/O error

    // Equal lines stay in the order they came, either way round.
    auto precedes = [descending](LongString a, LongString b) {
        return lsComp(a, b) != (descending ? lsLess : lsGreater);
    };
    tmx::DList<LongString> lines;
    tmx::LongStr line(lsMaxLength);
    const tmx::LongStr word{from.view()};
    std::int32_t replaced = 0;
    while (!pf::Eof(in)) {
        lsReadLn(in, line);
        // The temporary is gone RingSize temporaries later: keep a copy of it.
        // A result beyond 65517 characters is null; such a line stays as it was.
        tmx::Temp swapped = tmx::repAllStrUCF(line, from, to);
        if (swapped) replaced += lsCountUC(line, word);
        tmx::LongStr kept = tmx::keep(swapped ? swapped : line.get());
        if (!lines.insertSorted(kept, precedes)) usage("Out of memory.");
        (void)kept.release();  // the list holds the handle now
    }
    pf::Close(in);

    const std::int32_t count = lines.count();
    LongString h;
    while (lines.pop(h)) lsWriteLn(out, tmx::LongStr::adopt(h));  // each record released once written
    pf::Write(out, pf::intStr(count));
    pf::Write(out, " lines, ");
    pf::Write(out, pf::intStr(replaced));
    pf::WriteLn(out, " replacements");
    pf::Close(out);
    return 0;
}
