// The key decoder's edges: the whole application keypad (some of its keys no
// terminfo capability names, so no terminal table reaches them), and numeric
// parameters too large for any key.
#include <textmodes/platform/terminal/keys.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using Status = pf::KeyDecode::Status;

pf::KeyDecode decode(const std::string& s) {
    return pf::decodeKey({reinterpret_cast<const std::uint8_t*>(s.data()), s.size()}, false);
}

TEST(Keypad, EveryApplicationKeyGivesItsCharacterWithThePcKeypadScanCode) {
    // The PC keyboard's keypad: the scan code of each key by its character;
    // = has no key of its own there and takes the main keyboard's.
    struct Key { char final, character; std::uint8_t scan; } keys[] = {
        {'p', '0', 0x52}, {'q', '1', 0x4F}, {'r', '2', 0x50}, {'s', '3', 0x51}, {'t', '4', 0x4B},
        {'u', '5', 0x4C}, {'v', '6', 0x4D}, {'w', '7', 0x47}, {'x', '8', 0x48}, {'y', '9', 0x49},
        {'j', '*', 0x37}, {'k', '+', 0x4E}, {'l', ',', 0x33}, {'m', '-', 0x4A}, {'n', '.', 0x53},
        {'o', '/', 0x35}, {'X', '=', 0x0D}, {'M', '\r', 0x1C},
    };
    for (const Key& k : keys) {
        const std::string bytes = std::string("\x1bO") + k.final;
        auto d = decode(bytes);
        EXPECT_EQ(d.status, Status::Key) << "ESC O " << k.final;
        EXPECT_EQ(d.code, (k.scan << 8) | static_cast<std::uint8_t>(k.character)) << "ESC O " << k.final;
        EXPECT_EQ(d.consumed, bytes.size());
    }
}

TEST(KeyParameters, ANumberTooLargeForAnyKeyIsNoKeyAndNeverWrapsRoundToOne) {
    // Each would be Delete (3), Insert (2) or Page Up (5) once cut to 32 or
    // 64 bits, or to 16.
    const char* sequences[] = {
        "\x1b[4294967299~", "\x1b[4294967298~", "\x1b[4294967301~", "\x1b[18446744073709551619~",
        "\x1b[65539~", "\x1b[100003~", "\x1b[3000000000000000000000000000003~", "\x1b[4294967299;5~",
    };
    for (const char* s : sequences) {
        auto d = decode(s);
        EXPECT_EQ(d.status, Status::Ignored) << s + 1 << " gave code " << std::hex << d.code;
        EXPECT_EQ(d.consumed, std::string(s).size()) << s + 1;
    }
    // The same keys with their own numbers are still keys.
    EXPECT_EQ(decode("\x1b[3~").code, 0x5300);
    EXPECT_EQ(decode("\x1b[2~").code, 0x5200);
}

}  // namespace
