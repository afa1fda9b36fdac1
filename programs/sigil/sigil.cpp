// sigil: shows that a true copy of a file has the CRC of its source and that
// changing one character changes it. Copies its own source file twice with
// CrcCopy, changes the character at or just past the middle of the second copy,
// takes that copy's CRC with CrcCalc, shows the three CRCs and offers to delete
// the copies.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include <textmodes/modules/crc/crc.h>
#include <textmodes/platform/files/bytefile.h>
#include <textmodes/platform/files/fileid.h>
#include <textmodes/platform/runtime/callsite.h>
#include <textmodes/platform/runtime/cleanup.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/numtext.h>

namespace {

// The program's own source file, named as in the repository, in the current folder.
constexpr std::string_view kSourceName = "sigil.cpp";
constexpr std::string_view kTrueCopy = "SIGIL.CK1";
constexpr std::string_view kChangedCopy = "SIGIL.CK2";
constexpr char kPromptMark = static_cast<char>(175);  // »

std::uint16_t sourceCrc;
std::uint16_t trueCopyCrc;
std::uint16_t changedCopyCrc;
pf::ByteFile charFile;  // the second copy, one character at a time
std::int32_t position;
char ch;

// The copies are the program's own: removed on every way out (a fatal error,
// Ctrl-C, SIGTERM, SIGHUP at the question) until the user keeps them, and
// only while their names still lead to the files this run made. The true
// copy is copied, and the second copy changed and read, through their own
// descriptors, never by name, so a second sigil in the same folder putting
// its copies at these names changes nothing in this run.
pf::ByteFile trueCopy;

// The search reads the second copy in blocks, not a system call per character.
std::array<char, 16384> searchBlock;

// Console output; text that could not be written (a full disk when the console
// is a redirected standard output) is the fatal I/O error 101, like any other
// failed write.
void write(std::string_view text, pf::CallSite where = pf::CallSite::current()) {
    pf::conWrite(text);
    if (pf::conOutputLost()) pf::runError(101, where);
}

void writeLn(std::string_view text = {}, pf::CallSite where = pf::CallSite::current()) {
    write(text, where);
    write("\n", where);
}

template <std::size_t N>
void writeLn(const PString<N>& text, pf::CallSite where = pf::CallSite::current()) {
    writeLn(text.view(), where);
}

void writeChar(char c, pf::CallSite where = pf::CallSite::current()) {
    write(std::string_view(&c, 1), where);
}

// Position := the first character of code 32 or more from the current place
// on, and ch := that character. None up to the end is error 100 (read past the
// end), with the copy unchanged.
void findCharacter() {
    for (;;) {
        std::size_t got = 0;
        pf::BlockRead(charFile, searchBlock.data(), searchBlock.size(), &got);
        for (std::size_t i = 0; i < got; ++i) {
            if (static_cast<std::uint8_t>(searchBlock[i]) >= 32) {
                ch = searchBlock[i];
                position += static_cast<std::int32_t>(i);
                return;
            }
        }
        if (got == 0) pf::BlockRead(charFile, &ch, 1);  // past the end: error 100
        position += static_cast<std::int32_t>(got);
    }
}

// The first character of code 32 or more from the middle of the second copy on
// goes up by one code (255 wraps to 0). A copy with none there ends the
// program with error 100 (read past the end), unchanged.
void changeOneCharacter() {
    position = static_cast<std::int32_t>(pf::FileSize(charFile) >> 1);
    pf::Seek(charFile, static_cast<std::uint32_t>(position));
    findCharacter();

    write("     A '");
    writeChar(ch);
    write("' is being changed to a '");
    ch = static_cast<char>(static_cast<std::uint8_t>(ch) + 1);
    writeChar(ch);
    writeLn("'");

    pf::Seek(charFile, static_cast<std::uint32_t>(position));
    pf::BlockWrite(charFile, &ch, 1);
}

}  // namespace

int main(int argc, char** argv) {
    pf::startUp(argc, argv);

    writeLn("Reads this program source file and calculates its CRC,");
    writeLn("makes a true copy and calculates its CRC, then makes a");
    writeLn("copy with one character at or near the mid-point of the");
    writeLn("file changed and calculates its CRC. At the completion the");
    writeLn("three CRC's are displayed.");
    writeLn();

    writeLn("Copying with CrcCopy...");
    sourceCrc = CrcCopy(kSourceName, kTrueCopy, trueCopy);
    // The true copy this run made, reached through its descriptor.
    trueCopyCrc = CrcCopy(pf::nameOfOpen(trueCopy), kChangedCopy, charFile);
    pf::Close(trueCopy);

    writeLn("Changing one character in the second copy...");
    changeOneCharacter();

    writeLn("Calculating CRC of modified copy with CrcCalc...");
    changedCopyCrc = CrcCalc(charFile);
    pf::Close(charFile);

    writeLn(ShortString("CRC of original file = ") + pf::hexStr(sourceCrc, 4));
    writeLn(ShortString("CRC of true copy     = ") + pf::hexStr(trueCopyCrc, 4));
    writeLn(ShortString("CRC of changed copy  = ") + pf::hexStr(changedCopyCrc, 4));
    writeLn();

    write("Delete the copied test files (Y/n)? ");
    writeChar(kPromptMark);
    writeChar(' ');
    if (pf::upCase(pf::conReadKey()) != 'N') {
        pf::Erase(charFile);
        pf::Erase(trueCopy);
    } else {
        pf::cleanupForget(charFile.cleanupSlot);  // kept for inspection
        pf::cleanupForget(trueCopy.cleanupSlot);
    }
    return 0;
}
