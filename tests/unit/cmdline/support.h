// Shared helpers of the command-line tests: one parse into a vector, and the
// expected switches.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include <textmodes/modules/cmdline/cmdline.h>
#include "unit/cmdline/model.h"

namespace cltest {

struct Parsed {
    // Starts at a value that is no result of the parser's rules, so a clParse that leaves the
    // error unset shows up.
    std::int16_t error = -1;
    std::vector<SwitchRec> switches;
};

// A fresh list, one clParse, then every switch popped off in order.
inline Parsed parse(std::string_view tail, bool allStrings = false, std::string_view switchChars = "-/",
                    std::string_view separators = "=:") {
    clInit();
    ShortString text(tail);
    Parsed p;
    clParse(&text, allStrings, CharSet::of(switchChars), CharSet::of(separators), p.error);
    SwitchRec r;
    while (clPop(r)) p.switches.push_back(r);
    return p;
}

inline std::string show(const SwitchRec& s) {
    std::string r = "[" + s.Name.str() + "] ";
    switch (s.ValueType) {
        case svString: return r + "text [" + s.StrValue.str() + "]";
        // Narrowed to double for the message alone. The comparison in same uses RealValue itself,
        // so two reals can print alike and still differ.
        case svReal: return r + "real " + std::to_string(static_cast<double>(s.RealValue));
        case svInteger: return r + "integer " + std::to_string(s.IntValue);
    }
    return r + "bad type " + std::to_string(int(s.ValueType));
}

// Name and type decide first, then the one value field that belongs to the type; the other two are
// not looked at. Reals must be exactly equal, with no tolerance.
inline ::testing::AssertionResult same(const SwitchRec& got, const Want& want) {
    bool ok = got.Name.view() == want.name && got.ValueType == want.type;
    if (ok && want.type == svString) ok = got.StrValue.view() == want.text;
    if (ok && want.type == svInteger) ok = got.IntValue == want.integer;
    if (ok && want.type == svReal) ok = got.RealValue == want.real;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << show(got);
}

inline void expectSwitches(const Parsed& p, const std::vector<Want>& want, const std::string& context) {
    // Must be an ASSERT, since the loop indexes p.switches by the size of want. It leaves this
    // function only: the calling test runs on.
    ASSERT_EQ(p.switches.size(), want.size()) << context;
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(same(p.switches[i], want[i])) << context << " #" << i;
}

}  // namespace cltest
