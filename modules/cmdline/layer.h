// The C++ layer over the command-line module, for new code (namespace tmx):
// the parsed switches read with range-for, and each value copied out of the
// packed switch record by one accessor per type.
//
// Nothing here keeps state or acts on its own: parsing is clParse, and a
// range-for over tmx::switches() is the classic loop `while (clGetNext(S))`,
// so it reads from where the last clGetNext left off (from the first switch
// after clInit or after a whole pass) and leaves the list's current node where
// that loop would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

#include <textmodes/modules/cmdline/cmdline.h>

namespace tmx {

// A copy of one switch record.
class Switch {
public:
    Switch() = default;
    explicit Switch(const textmodes::SwitchRec& rec) : rec_(rec) {}

    const textmodes::ShortString& name() const { return rec_.Name; }
    textmodes::SwitchType type() const { return rec_.ValueType; }
    // The value in the form the switch holds; empty for the other two forms.
    std::optional<textmodes::ShortString> text() const {
        if (rec_.ValueType != textmodes::svString) return std::nullopt;
        return rec_.StrValue;
    }
    std::optional<textmodes::Extended> real() const {
        if (rec_.ValueType != textmodes::svReal) return std::nullopt;
        textmodes::Extended value = rec_.RealValue;  // read by value from its odd offset
        return value;
    }
    std::optional<std::int16_t> integer() const {
        if (rec_.ValueType != textmodes::svInteger) return std::nullopt;
        std::int16_t value = rec_.IntValue;
        return value;
    }
    const textmodes::SwitchRec& record() const { return rec_; }
    textmodes::SwitchRec& record() { return rec_; }

private:
    textmodes::SwitchRec rec_{};
};

// clParse of a text (cut at 255 characters); the result is its ErrorCode.
inline std::int16_t parse(std::string_view cmdLine, bool allStrings, textmodes::CharSet switchChars, textmodes::CharSet separators) {
    textmodes::ShortString text(cmdLine);
    std::int16_t error = textmodes::clOk;
    textmodes::clParse(&text, allStrings, switchChars, separators, error);
    return error;
}
// clParse of the program's own command tail.
inline std::int16_t parseCommandTail(bool allStrings, textmodes::CharSet switchChars, textmodes::CharSet separators) {
    std::int16_t error = textmodes::clOk;
    textmodes::clParse(nullptr, allStrings, switchChars, separators, error);
    return error;
}

namespace detail {

class SwitchIterator {
public:
    using value_type = Switch;
    using difference_type = std::ptrdiff_t;

    struct Start {};
    explicit SwitchIterator(Start) { ok_ = textmodes::clGetNext(sw_.record()); }
    const Switch& operator*() const { return sw_; }
    const Switch* operator->() const { return &sw_; }
    SwitchIterator& operator++() {
        ok_ = textmodes::clGetNext(sw_.record());
        return *this;
    }
    friend bool operator==(const SwitchIterator& i, std::default_sentinel_t) { return !i.ok_; }

private:
    bool ok_;
    Switch sw_;
};

struct SwitchRange {
    SwitchIterator begin() const { return SwitchIterator(SwitchIterator::Start{}); }
    std::default_sentinel_t end() const { return {}; }
};

}  // namespace detail

// The switches in the module's list, read with clGetNext.
inline detail::SwitchRange switches() { return {}; }

}  // namespace tmx
