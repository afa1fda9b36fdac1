// weaver: runs every routine of the Quillet long-string module on the lines of
// WEAVER.DAT and prints what each one returns, so that the procedure form and
// the function form of every operation can be seen to agree. The report goes to
// standard output; it pauses between sections only when that is the console.
// A complete run ends on purpose with the fatal run-time error 104, the last
// step of the demonstration of the module's I/O error handling.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <textmodes/modules/crc/crc.h>
#include <textmodes/modules/longstring/longstring.h>
#include <textmodes/modules/utility/utility.h>
#include <textmodes/platform/files/bytefile.h>
#include <textmodes/platform/files/fileid.h>
#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/runtime/os.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/numtext.h>

namespace {

constexpr std::string_view kDataName = "WEAVER.DAT";
// The batch file: COMPARE.BAT, or, when something of that name is already
// there, the first of COMPARE1.BAT, COMPARE2.BAT, ... that names nothing.
constexpr std::string_view kBatchStem = "COMPARE";
constexpr std::string_view kBatchExtension = ".BAT";
constexpr int kBatchTries = 1000;
// How many unique scratch names are tried when others take them first.
constexpr int kScratchTries = 100;

// The introduction, word-wrapped at the start of the run. The broken words
// ("char- acters", "pos- sible") are part of the text and wrap as two words.
constexpr std::array<std::string_view, 11> kIntroduction = {
    "The routines in this unit process strings of characters up to 65517",
    " char- acters in length. All of the string manipulation features",
    " which you are used to having available for use have their analog ",
    "in this unit. Every effort has been made to keep all call",
    "ing sequences as intuitive as pos- sible. The test sequence ",
    "about to begin tests every function and procedure in the unit. Some",
    " of these tests are implicit; you will not necessarily see them inv",
    "oked in the test, but they will have been invoked at a lower level.",
    " Please report any problem or suggestion concerning this uni",
    "t to its maker, at the address, telephone number or online user nam",
    "e given in the documentation of Quillet.",
};

// The state of the run.
LongString A, B, C, D;
pf::TextFile out;      // standard output, the report
pf::TextFile data;     // WEAVER.DAT
pf::TextFile copy;     // the scratch copy of WEAVER.DAT
pf::TextFile third;    // COMPARE.BAT, later FOO.BAZ (never opened)
ShortString scratchName;
std::string batchName;
std::uint16_t counter;  // the introduction's piece, then the word wrap's column
ShortString word;

void line(std::string_view text = {}) { pf::WriteLn(out, text); }
void show(LongString X) { lsWriteLn(out, X); }

// A line break, then the heading of a section.
void heading(std::string_view text) {
    line();
    line(text);
}

// Between sections, only when a user is watching: one key, whatever it is
// (an arrow or function key counts as one key, not two).
void pause() {
    if (!pf::isConsole(1)) return;
    pf::conWrite("Any key to continue...");
    pf::conWaitKey();
    pf::conWriteLn();
}

// An empty line, then Text1, how X compares with Y, and Text2.
void showComparison(LongString X, std::string_view text1, LongString Y, std::string_view text2) {
    line();
    std::string_view verdict = " > ";
    switch (lsComp(X, Y)) {
        case lsLess: verdict = " < "; break;
        case lsEqual: verdict = " = "; break;
        case lsGreater: verdict = " > "; break;
    }
    pf::Write(out, text1);
    pf::Write(out, verdict);
    line(text2);
}

// Writes the words of L in lines that stay below 75 columns; L ends empty.
// After a break the column leaves out the blank after the line's first word,
// so later lines can be one character longer than the first.
void wordWrap(LongString L) {
    counter = 0;
    do {
        word = lsGetNext(L);
        if (word.size() + counter < 75) {
            counter = static_cast<std::uint16_t>(counter + word.size() + 1);
        } else {
            counter = static_cast<std::uint16_t>(word.size());
            line();
        }
        pf::Write(out, word);
        pf::Write(out, " ");
    } while (lsLength(L) != 0);
    line();
}

void ruleLine() { show(lsCharStrF(static_cast<char>(205), 75)); }

// The size of a file in bytes (fatal I/O error path on failure).
std::uint32_t fileSize(std::string_view name) {
    pf::ByteFile f;
    pf::Assign(f, name);
    pf::Reset(f);
    std::uint32_t size = pf::FileSize(f);
    pf::Close(f);
    return size;
}

// A name as one word for /bin/sh, taken literally: in single quotes, each
// single quote of the name written as '\''. A scratch name ends in ".$$$",
// which the shell would otherwise expand.
std::string shellQuoted(std::string_view name) {
    std::string quoted = "'";
    for (char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

void banner() {
    line();
    ruleLine();
    line("           Quillet -- A LongString Processing Unit");
    line();
    line("                             from");
    line();
    line("                     The textmodes project");
    line();
    line("Free to use, to change and to pass on; no warranty of any kind.");
    line("See the README file that comes with the library for the details.");
    line();
}

void declare() {
    struct Declaration {
        LongString* handle;
        std::uint16_t capacity;
        std::string_view refusal;
    };
    const Declaration declarations[] = {{&A, 512, "Bad declaration on A"},
                                        {&B, 600, "Bad declaration on B"},
                                        {&C, 2048, "Bad declaration on C"},
                                        {&D, 2048, "Bad declaration on D"}};
    for (const Declaration& d : declarations)
        if (!lsInit(*d.handle, d.capacity)) line(d.refusal);
}

void introduction() {
    for (counter = 1; counter <= kIntroduction.size(); ++counter)
        lsTransfer(lsConcatStrF(D, kIntroduction[counter - 1]), D);
    wordWrap(D);
    ruleLine();
}

void trimSection() {
    line("TESTING THE TRIM ROUTINES");
    line();
    const CharSet cs = lsDelimSet + CharSet::of("+/=");
    LongString T = nullptr;
    if (!lsInit(T, 40)) pf::halt(1);  // a failure must not end the run as a success
    constexpr std::string_view original = "       +/ +/ +/ +/ +/ + /+ABCDEFG= = = = =       ";
    static_assert(original.size() == 49);
    lsStr2LongString(original, T);  // keeps the first 40 characters
    pf::Write(out, "The original string is |");
    pf::Write(out, original);
    line("|");
    show(T);
    line("Trimming the lead,");
    show(lsTrimLeadF(T));
    line("Trimming the tail,");
    show(lsTrimTrailF(T));
    line("Trimming the whole string,");
    show(lsTrimF(T));
    line();
    show(T);
    line("The trimmable set is [#0..#32,'+','/','=']");
    line("Set-Trimming the lead,");
    show(lsTrimLeadSetF(T, cs));
    line("Set-Trimming the tail,");
    show(lsTrimTrailSetF(T, cs));
    line("Set-Trimming the whole string,");
    show(lsTrimSetF(T, cs));
    line();
    line("END OF TRIM ROUTINES TEST");
    lsDispose(T);
}

// Creates `file` new under `name`; true when it was made. Every try but the
// last is unchecked and leaves nothing pending; the last is checked, so its
// refusal is the fatal I/O error.
bool createdAs(pf::TextFile& file, std::string_view name, bool last) {
    pf::Assign(file, name);
    if (last) {
        pf::RewriteNew(file);
        return true;
    }
    pf::IoCheckOff off;
    pf::RewriteNew(file);
    return pf::ioResult() == 0;
}

// Creates the batch file under the first of its names that names nothing at
// all, so that no file, folder or link of the user's is touched. When every
// name is taken, the last refusal is the fatal I/O error.
void createBatchFile() {
    for (int i = 0; i < kBatchTries; ++i) {
        batchName = std::string(kBatchStem) + (i == 0 ? std::string() : std::to_string(i)) +
                    std::string(kBatchExtension);
        if (createdAs(third, batchName, i + 1 == kBatchTries)) return;
    }
}

// Creates the scratch copy under a unique name. A name that another program
// (a second weaver started in the same moment) takes between the choice and
// the creation is passed over for the next unique name, a bounded number of
// times; any other refusal (a folder at the name) is the fatal I/O error.
void createScratchFile() {
    for (int i = 0; i < kScratchTries; ++i) {
        scratchName = UniqueFileName(ShortString(), true);
        const bool last = i + 1 == kScratchTries;
        if (createdAs(copy, scratchName.view(), last)) return;
        if (!pf::nameTakenByFile(scratchName.view())) {
            createdAs(copy, scratchName.view(), true);  // not taken, refused: the fatal I/O error
            return;
        }
    }
}

// A failed step of the copy, with its I/O result: the run ends as a failure,
// and the scratch copy is kept for inspection.
[[noreturn]] void copyFailed(std::string_view message, std::uint16_t result) {
    pf::KeepFile(copy);
    pf::Write(out, message);
    line(pf::intStr(result).view());
    pf::halt(1);
}

// Copies WEAVER.DAT line by line into the scratch file with the module's own
// I/O checking off, then compares the two. A failed copy ends the run with
// exit code 1 and leaves the scratch file in place.
void copySection() {
    lsStr2LongString(ShortString(), D);
    lsIoCheckOff();
    line("BEGINNING FILE COPYING TEST.");
    while (!pf::Eof(data)) {
        lsReadLn(data, A);
        if (std::uint16_t r = lsIoResult(); r != 0) copyFailed("OOPS on reading. ", r);
        lsWriteLn(copy, A);
        if (std::uint16_t r = lsIoResult(); r != 0) copyFailed("OOPS on writing. ", r);
    }
    pf::Close(data);
    pf::Close(copy);
    line("Copying successful.");
    line();
    line("COMPARE THE ORIGINAL WITH THE COPIED FILE.");

    if (!pf::isConsole(1)) {
        line("Comparison test uses CRC check on redirected output.");
        if (CrcCalc(scratchName) == CrcCalc(kDataName) && fileSize(scratchName.view()) == fileSize(kDataName))
            line("Files compare OK.");
    } else {
        // The batch file compares the two byte for byte and says so either way:
        // cmp reports the first difference itself, and says nothing when they agree.
        line("Comparison test uses Dos COMP check on console output.");
        createBatchFile();
        pf::WriteLn(third, "cmp -- " + shellQuoted(kDataName) + " " + shellQuoted(scratchName.view()) +
                               " && echo 'Files compare OK.'");
        pf::Close(third);
        pf::Flush(out);
        pf::runBatch(batchName);  // its exit status is its own report's business
        pf::Erase(third);
    }

    line();
    pf::Erase(copy);
    lsIoCheckOn();
    pf::Reset(data);
}

void replaceSection() {
    line("BEGINNING RepAll, DelAll TEST.");
    lsReadLn(data, A);
    line("   The original LongString");
    show(A);

    lsRepAllStr(A, "abc", "12345", C);
    lsTransfer(lsRepAllStrF(A, "abc", "12345"), B);
    heading("'abc' replaced by '12345'.");
    show(B);
    showComparison(C, "lsRepAllStr(A, 'abc', '12345', C)", B, "lsRepAllStrF(A, 'abc', '12345')");
    pause();

    lsRepAllStrUC(A, "abc", "12345", C);
    heading("Case insensitive replacement of 'abc' by '12345'.");
    show(C);
    showComparison(C, "lsRepAllStrUC(A, 'abc', '12345', C)", lsRepAllStrUCF(A, "abc", "12345"),
                   "lsRepAllStrUCF(A, 'abc', '12345')");
    pause();

    lsDelAllStr(A, "abc", B);
    heading("'abc' deleted.");
    show(B);
    showComparison(B, "lsDelAllStr(A, 'abc', B)", lsDelAllStrF(A, "abc"), "lsDelAllStrF(A, 'abc')");
    showComparison(B, "lsDelAllStr(A, 'abc', B)", lsDelAllF(A, lsStr2LongStringF("abc")),
                   "lsDelAllF(A, lsStr2LongStringF('abc'))");
    pause();
}

void centreSection() {
    heading("CENTERED IN A FIELD 560 WIDE.");
    lsCenter(A, 560, B);
    show(B);
    showComparison(B, "lsCenter(A, 560, B)", lsCenterF(A, 560), "lsCenterF(A, 560)");
    showComparison(B, "lsCenter(A, 560, B)", lsCenterChF(A, ' ', 560), "lsCenterChF(A, ' ', 560)");
    counter = static_cast<std::uint16_t>(560 - ((560 - lsLength(A)) / 2));
    lsPad(lsLeftPadF(A, counter), 560, C);
    showComparison(B, "lsCenter(A, 560, B)", C,
                   "\n lsPad(lsLeftPadF(A, 560 - ((560 - lsLength(A)) shr 1)), 560, C)");
    pause();
}

void restoreSection() {
    heading("RESTORE BY TRIMMING, PADDING.");
    lsTrimTrail(lsTrimLeadF(B), C);
    lsTrim(B, B);
    lsLeftPad(B, lsLength(A), B);
    lsLeftPad(C, lsLength(A), C);
    show(B);
    showComparison(B, "lsTrim(B, B); lsLeftPad(B, lsLength(A), B)", lsLeftPadF(lsTrimF(B), lsLength(A)),
                   "lsLeftPadF(lsTrimF(B), lsLength(A))");
    showComparison(B, "lsTrim(B, B); lsLeftPad(B, lsLength(A), B)", C,
                   "\n lsTrimTrail(lsTrimLeadF(B), C); lsLeftPad(C, lsLength(A), C)");
    pause();
}

void caseSections() {
    heading("UPCASE TEST");
    show(lsUpcaseF(B));
    lsUpcase(B, C);
    showComparison(lsUpcaseF(B), "lsUpcaseF(B)", C, "lsUpcase(B, C)");
    pause();

    heading("LOCASE TEST");
    show(lsLocaseF(B));
    lsLocase(B, C);
    showComparison(lsLocaseF(B), "lsLocaseF(B)", C, "lsLocase(B, C)");
    pause();
}

// lsDeleteF(C, lsPosStr('A', C), 26). It gives no record when the start lies
// beyond the text, which happens only when C is empty (a data file whose first
// line is empty, or an empty file): nothing is then deleted from nothing, and
// the result is shown and compared as the empty string it stands for.
LongString deletedAlphabet() {
    LongString d = lsDeleteF(C, lsPosStr("A", C), 26);
    return d != nullptr ? d : lsStr2LongStringF(ShortString());
}

void copyInsertDeleteSections() {
    heading("COPY TEST");
    line("Copy first upper case alphabet from the following string.");
    show(A);
    lsCopy(A, lsPosStr("A", A), 26, B);
    line();
    show(lsCopyF(A, lsPosStr("A", A), 26));
    showComparison(B, "lsCopy(A, lsPosStr('A', A), 26, B)", lsCopyF(A, lsPosStr("A", A), 26),
                   "lsCopyF(A, lsPosStr('A', A), 26)");
    pause();

    heading("INSERT TEST");
    line("Insert upper case alphabet preceeding 'k' in original LongString.");
    show(A);
    line();
    show(B);
    line();
    show(lsInsertStrF(A, lsLongString2Str(B), lsPosStr("k", A)));
    lsInsertStr(A, lsLongString2Str(B), lsPosStr("k", A), C);
    showComparison(C, "lsInsertStr(A, lsLongString2Str(B), lsPosStr('k', A), C)",
                   lsInsertStrF(A, lsLongString2Str(B), lsPosStr("k", A)),
                   "\n     lsInsertStrF(A, lsLongString2Str(B), lsPosStr('k', A))");
    pause();

    heading("DELETE TEST");
    line("Delete the inserted upper case alphabet from the above.");
    line("   This should return the LongString to its original form.");
    show(deletedAlphabet());
    showComparison(A, "A", deletedAlphabet(), "lsDeleteF(C, lsPosStr('A', C), 26)");
    pause();
}

// Joins the first line that holds WHEN (in any case) and every later line, then
// wraps the result. A data file without such a line joins nothing: C and D stay
// empty rather than the search running on past the end of the file.
void concatenationSections() {
    pf::Reset(data);
    bool found = false;
    while (!found && !pf::Eof(data)) {
        lsReadLn(data, A);
        found = lsPosStrUC("WHEN", A) != 0;
    }
    if (found) {
        lsTransfer(A, C);
        lsTransfer(A, D);
        do {
            lsReadLn(data, A);
            lsConcat(C, A, C);
            lsTransfer(lsConcatF(D, A), D);
        } while (!pf::Eof(data));
    } else {
        lsStr2LongString(ShortString(), C);
        lsStr2LongString(ShortString(), D);
    }
    heading("CONCATENATION TEST");
    show(C);
    showComparison(C, "lsConcat(C, A, C)", D, "lsTransfer(lsConcatF(D, A), D)");
    pause();

    heading("GETNEXT TEST, DOING A WORD WRAP ON THE ABOVE.");
    wordWrap(C);
    pf::Close(data);
}

// Reads from a file that was named but never opened: the first failure is
// latched and fetched, the second latched and left, and the third read finds
// it waiting and ends the program with the fatal run-time error 104.
void ioErrorSection() {
    heading("I/O ERROR HANDLING TEST.");
    lsIoCheckOff();
    pf::Assign(third, "FOO.BAZ");
    line("The next line displayed should be '104 (File not open for input)'");
    lsReadLn(third, A);
    pf::Write(out, pf::intStr(lsIoResult()));
    line(" (File not open for input)");
    line("The next event should be a runtime error and program termination.");
    pf::Flush(out);
    lsReadLn(third, A);
    lsReadLn(third, A);
}

}  // namespace

int main(int argc, char** argv) {
    pf::startUp(argc, argv);

    pf::openReportOutput(out);

    banner();
    pf::Assign(data, kDataName);
    pf::Reset(data);
    createScratchFile();  // private, never through a link, removed on every way out
    declare();

    introduction();
    pause();
    line();
    trimSection();
    pause();
    copySection();
    replaceSection();
    centreSection();
    restoreSection();
    caseSections();
    copyInsertDeleteSections();
    concatenationSections();
    ioErrorSection();
    return 0;
}
