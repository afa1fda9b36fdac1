// clParse: the tokenizer, the splitting of the work text into switches, and
// the integer and real literal rules that type a value.
#include <cmath>
#include <cstdlib>
#include <string_view>

#include <textmodes/modules/cmdline/cmdline.h>
#include <textmodes/modules/utility/utility.h>
#include <textmodes/platform/runtime/os.h>

namespace textmodes {

namespace {

constexpr std::string_view kSwitchMark{&SwitchMark, 1};
constexpr std::string_view kQuoteMark{&QuoteMark, 1};

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr int hexDigit(char c) {
    if (isDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Skips the leading blanks and an optional sign; tells whether the sign was '-'.
bool skipBlanksAndSign(std::string_view& s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    return negative;
}

// Takes the run of decimal digits at the front of s; their count.
std::size_t takeDigits(std::string_view& s) {
    std::size_t n = 0;
    while (n < s.size() && isDigit(s[n])) ++n;
    s.remove_prefix(n);
    return n;
}

// For the length of one parse the list's current node is its tail, so the new
// switches go after those already there; then it is where the reader left it,
// so a parse never moves the reading of clGetNext.
struct AppendAtTail {
    decltype(SwitchList.Current) reader = SwitchList.Current;
    AppendAtTail() { SwitchList.Current = SwitchList.Tail; }
    ~AppendAtTail() { SwitchList.Current = reader; }
    AppendAtTail(const AppendAtTail&) = delete;
    AppendAtTail& operator=(const AppendAtTail&) = delete;
};

// The value of one switch, typed by the literal rules unless AllStrings; an
// empty value is empty text.
void typeValue(SwitchRec& rec, const ShortString& valueText, bool AllStrings) {
    if (!AllStrings && !valueText.empty()) {
        std::int32_t i;
        Extended r;
        if (clIntLiteral(valueText, i)) {
            rec.ValueType = svInteger;
            rec.IntValue = static_cast<std::int16_t>(i);  // the low 16 bits, two's complement
            return;
        }
        if (clRealLiteral(valueText, r)) {
            rec.ValueType = svReal;
            rec.RealValue = r;
            return;
        }
    }
    rec.ValueType = svString;
    ShortString text;
    DelAll(valueText, ShortString(kQuoteMark), text);
    rec.StrValue = text;
}

}  // namespace

ShortString clTokenize(const ShortString& Text, CharSet SwitchChars, CharSet Separators, int& QuoteState) {
    ShortString work;
    QuoteState = 0;
    bool afterSeparator = false;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char ch = Text.ch[i];
        if (QuoteState == 0) {
            if (ch == ' ') continue;
            if (ch == '\'') {
                QuoteState = 1;
                work += QuoteMark;
            } else if (ch == '"') {
                QuoteState = 2;
                work += QuoteMark;
            } else if (!work.empty() && work.ch[work.size() - 1] == ValueMark && SignChars.has(ch)) {
                work += ch;  // a sign that opens a value is part of it
            } else if (SwitchChars.has(ch) && afterSeparator) {
                work += SwitchMark;
                afterSeparator = false;
            } else if (Separators.has(ch) && !afterSeparator) {
                work += ValueMark;
                afterSeparator = true;
            } else {
                work += ch;
            }
        } else if (ch == (QuoteState == 1 ? '\'' : '"')) {
            QuoteState = 0;
            work += QuoteMark;
        } else {
            work += ch;
        }
    }
    // The first switch needs no switch character.
    if (!work.empty() && work.ch[0] != SwitchMark) work = ShortString(kSwitchMark) + work;
    return work;
}

bool clIntLiteral(const ShortString& Text, std::int32_t& Value) {
    std::string_view s = Text.view();
    bool negative = skipBlanksAndSign(s);
    std::uint64_t v = 0;
    if (!s.empty() && s.front() == '$') {
        s.remove_prefix(1);
        if (s.empty()) return false;
        for (char c : s) {
            int d = hexDigit(c);
            if (d < 0) return false;
            v = v * 16 + static_cast<unsigned>(d);
            if (v > 0xFFFFFFFFu) return false;
        }
    } else {
        if (s.empty()) return false;
        for (char c : s) {
            if (!isDigit(c)) return false;
            v = v * 10 + static_cast<unsigned>(c - '0');
            if (v > 2147483647u) return false;
        }
    }
    std::uint32_t u = static_cast<std::uint32_t>(v);
    if (negative) u = 0u - u;
    Value = static_cast<std::int32_t>(u);
    return true;
}

// Digits on at least one side of the point: "5", "5.", ".5" and "5.25" are
// reals, a lone "." is not. A value too small for the extended real comes out
// as the nearest one it holds (down to 0); one too large is not a real.
bool clRealLiteral(const ShortString& Text, Extended& Value) {
    std::string_view s = Text.view();
    skipBlanksAndSign(s);
    std::size_t digits = takeDigits(s);
    if (!s.empty() && s.front() == '.') {
        s.remove_prefix(1);
        digits += takeDigits(s);
    }
    if (digits == 0) return false;
    if (!s.empty() && (s.front() == 'E' || s.front() == 'e')) {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) s.remove_prefix(1);
        std::string_view exponent = s;
        if (takeDigits(s) == 0) return false;
        int e = 0;
        for (char c : exponent.substr(0, exponent.size() - s.size())) {
            e = e * 10 + (c - '0');
            if (e > 4999) return false;
        }
    }
    if (!s.empty()) return false;
    // The text is now known to be plain decimal notation, which strtold reads
    // in the "C" locale that the platform never changes.
    char text[256];
    std::string_view t = Text.view();
    std::size_t n = t.copy(text, sizeof text - 1);
    text[n] = '\0';
    Extended v = std::strtold(text, nullptr);
    if (std::isinf(v)) return false;
    Value = v;
    return true;
}

void clParse(const ShortString* CmdLine, bool AllStrings, CharSet SwitchChars, CharSet Separators,
             std::int16_t& ErrorCode) {
    const ShortString text = CmdLine != nullptr ? *CmdLine : pf::commandTail();
    int quoteState;
    const ShortString work = clTokenize(text, SwitchChars, Separators, quoteState);
    ErrorCode = static_cast<std::int16_t>(quoteState);
    if (work.empty() || ErrorCode != 0) return;

    AppendAtTail appending;
    std::string_view rest = work.view();
    while (rest.find(SwitchMark) != std::string_view::npos) {
        rest.remove_prefix(1);
        std::string_view seg = rest;
        auto next = rest.find(SwitchMark);
        if (next != std::string_view::npos) {
            seg = rest.substr(0, next);
            rest.remove_prefix(next);
        } else {
            rest = {};
        }
        SwitchRec rec{};
        ShortString valueText;
        auto mark = seg.find(ValueMark);
        if (mark != std::string_view::npos) {
            rec.Name = ShortString(seg.substr(0, mark));
            valueText = ShortString(seg.substr(mark + 1));
        } else {
            rec.Name = ShortString(seg);
        }
        typeValue(rec, valueText, AllStrings);
        if (!dlInsertAfter(SwitchList, &rec)) {
            ErrorCode = clNoMemory;
            return;
        }
        ErrorCode = clOk;
    }
}

}  // namespace textmodes
