// sigil: shows that a true copy of a file has the CRC of its source and that
// changing one character changes it. Copies its own source file twice with
// CrcCopy, changes the character at or just past the middle of the second copy,
// takes that copy's CRC with CrcCalc, shows the three CRCs and offers to delete
// the copies.
#include <cstdint>
#include "platform/callsite.h"
#include <string_view>

#include "modules/crc/crc.h"
#include "platform/bytefile.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/numtext.h"
#include "platform/runtime.h"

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

// The first character of code 32 or more from the middle of the second copy on
// goes up by one code (255 wraps to 0). A copy with none there ends the
// program with error 100 (read past the end), unchanged.
void changeOneCharacter() {
    pf::Assign(charFile, kChangedCopy);
    pf::ResetReadWrite(charFile);
    position = static_cast<std::int32_t>(pf::FileSize(charFile) >> 1);
    pf::Seek(charFile, static_cast<std::uint32_t>(position));
    do {
        pf::BlockRead(charFile, &ch, 1);
        ++position;
    } while (static_cast<std::uint8_t>(ch) < 32);
    --position;

    write("     A '");
    writeChar(ch);
    write("' is being changed to a '");
    ch = static_cast<char>(static_cast<std::uint8_t>(ch) + 1);
    writeChar(ch);
    writeLn("'");

    pf::Seek(charFile, static_cast<std::uint32_t>(position));
    pf::BlockWrite(charFile, &ch, 1);
    pf::Close(charFile);
}

void erase(std::string_view name) {
    pf::ByteFile f;
    pf::Assign(f, name);
    pf::Erase(f);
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
    sourceCrc = CrcCopy(kSourceName, kTrueCopy);
    trueCopyCrc = CrcCopy(kTrueCopy, kChangedCopy);

    writeLn("Changing one character in the second copy...");
    changeOneCharacter();

    writeLn("Calculating CRC of modified copy with CrcCalc...");
    changedCopyCrc = CrcCalc(kChangedCopy);

    writeLn(ShortString("CRC of original file = ") + pf::hexStr(sourceCrc, 4));
    writeLn(ShortString("CRC of true copy     = ") + pf::hexStr(trueCopyCrc, 4));
    writeLn(ShortString("CRC of changed copy  = ") + pf::hexStr(changedCopyCrc, 4));
    writeLn();

    write("Delete the copied test files (Y/n)? ");
    writeChar(kPromptMark);
    writeChar(' ');
    if (pf::upCase(pf::conReadKey()) != 'N') {
        erase(kChangedCopy);
        erase(kTrueCopy);
    }
    return 0;
}
