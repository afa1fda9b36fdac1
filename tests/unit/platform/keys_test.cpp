// The key decoder: terminal bytes to the PC's key codes.
#include "platform/keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

pf::KeyDecode decode(const std::string& s, bool more = false) {
    return pf::decodeKey({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}, more);
}

TEST(Keys, SequencesOfTheTerminals) {
    struct Case {
        const char* bytes;
        std::uint16_t code;
    } cases[] = {
        {"\x1b[A", 0x4800}, {"\x1b[B", 0x5000}, {"\x1b[C", 0x4D00}, {"\x1b[D", 0x4B00},
        {"\x1bOA", 0x4800}, {"\x1bOD", 0x4B00},  // application cursor mode
        {"\x1b[2~", 0x5200}, {"\x1b[3~", 0x5300}, {"\x1b[1~", 0x4700}, {"\x1b[4~", 0x4F00},
        {"\x1b[H", 0x4700}, {"\x1b[F", 0x4F00}, {"\x1b[7~", 0x4700}, {"\x1b[8~", 0x4F00},
        {"\x1b[5~", 0x4900}, {"\x1b[6~", 0x5100},
        {"\x1bOP", 0x3B00}, {"\x1bOQ", 0x3C00}, {"\x1b[11~", 0x3B00}, {"\x1b[[A", 0x3B00}, {"\x1b[[E", 0x3F00},
        {"\x1b[1;2P", 0x5400}, {"\x1b[1;5P", 0x5E00}, {"\x1b[1;3P", 0x6800},
        {"\x1b[21~", 0x4400}, {"\x1b[23~", 0x8500}, {"\x1b[24~", 0x8600}, {"\x1b[24;2~", 0x8800},
        {"\x1b[21;5~", 0x6700}, {"\x1b[21;3~", 0x7100}, {"\x1b[1;5A", 0x8D00}, {"\x1b[1;5D", 0x7300},
        {"\r", 0x1C0D}, {"\x7f", 0x0E08}, {"\t", 0x0F09}, {"\x03", 0x2E03}, {"a", 0x1E61}, {"A", 0x1E41},
        {"1", 0x0231}, {" ", 0x3920}, {"\xc3\xb6", 0x0094},  // o with diaeresis is code 0x94
    };
    for (auto& c : cases) {
        auto d = decode(c.bytes);
        EXPECT_EQ(d.status, pf::KeyDecode::Status::Key) << c.bytes + 1;
        EXPECT_EQ(d.code, c.code) << "bytes " << c.bytes + 1;
        EXPECT_EQ(d.consumed, std::string(c.bytes).size());
    }
}

TEST(Keys, LoneEscAndWhatFollowsIt) {
    EXPECT_EQ(decode("\x1b", true).status, pf::KeyDecode::Status::NeedMore);
    auto d = decode("\x1b", false);
    EXPECT_EQ(d.code, pf::kKeyEsc);
    EXPECT_EQ(d.consumed, 1u);
    d = decode("\x1bx", true);  // Esc, then x is a key of its own
    EXPECT_EQ(d.code, pf::kKeyEsc);
    EXPECT_EQ(d.consumed, 1u);
    d = decode("\x1b\x1b[A", true);
    EXPECT_EQ(d.code, pf::kKeyEsc);
    EXPECT_EQ(d.consumed, 1u);
}

TEST(Keys, PartialSequences) {
    // Cut off: wait for more while more may come, then Esc and the rest as keys.
    EXPECT_EQ(decode("\x1b[", true).status, pf::KeyDecode::Status::NeedMore);
    EXPECT_EQ(decode("\x1b[1;", true).status, pf::KeyDecode::Status::NeedMore);
    auto d = decode("\x1b[1;", false);
    EXPECT_EQ(d.code, pf::kKeyEsc);
    EXPECT_EQ(d.consumed, 1u);
    // Unknown or broken sequences are consumed whole and give no character.
    d = decode("\x1b[99~");
    EXPECT_EQ(d.status, pf::KeyDecode::Status::Nothing);
    EXPECT_EQ(d.consumed, 5u);
    d = decode("\x1b[12\x01");
    EXPECT_EQ(d.status, pf::KeyDecode::Status::Nothing);
    EXPECT_EQ(d.consumed, 4u);
    // A cut UTF-8 character waits, then is dropped; an unknown one is skipped.
    EXPECT_EQ(decode("\xc3", true).status, pf::KeyDecode::Status::NeedMore);
    EXPECT_EQ(decode("\xc3", false).status, pf::KeyDecode::Status::Nothing);
    d = decode("\xe2\x82\xac");  // the euro sign is not in the code page
    EXPECT_EQ(d.status, pf::KeyDecode::Status::Nothing);
    EXPECT_EQ(d.consumed, 3u);
}

TEST(Keys, LongParametersDoNotOverflow) {
    std::string s = "\x1b[" + std::string(300, '9') + ";" + std::string(300, '9') + "~";
    auto d = decode(s);
    EXPECT_EQ(d.status, pf::KeyDecode::Status::Nothing);
    EXPECT_EQ(d.consumed, s.size());
}

TEST(Keys, SgrMouseReports) {
    auto d = decode("\x1b[<0;12;5M");
    EXPECT_EQ(d.status, pf::KeyDecode::Status::Mouse);
    EXPECT_EQ(d.consumed, 10u);
    EXPECT_EQ(d.mouse.button, 0);
    EXPECT_EQ(d.mouse.column, 12);
    EXPECT_EQ(d.mouse.row, 5);
    EXPECT_TRUE(d.mouse.press);
    d = decode("\x1b[<2;80;25mq");
    EXPECT_EQ(d.status, pf::KeyDecode::Status::Mouse);
    EXPECT_EQ(d.consumed, 11u);
    EXPECT_EQ(d.mouse.button, 2);
    EXPECT_FALSE(d.mouse.press);
    EXPECT_EQ(decode("\x1b[<0;12", true).status, pf::KeyDecode::Status::NeedMore);
    // Malformed reports are one ignored key, and the key after them stays.
    for (const char* bad : {"\x1b[<0;12M", "\x1b[<0;;5M", "\x1b[<0;0;5M", "\x1b[<0;1;2;3M", "\x1b[<0;1;2~",
                            "\x1b[<0;1?;2M"}) {
        std::string s = std::string(bad) + "x";
        d = decode(s, true);
        EXPECT_EQ(d.status, pf::KeyDecode::Status::Nothing) << bad + 1;
        EXPECT_EQ(d.consumed, s.size() - 1) << bad + 1;
    }
}

}  // namespace
