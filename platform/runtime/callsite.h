// Where a call came from: the source file and line of the caller, taken as a
// defaulted argument (`CallSite where = CallSite::current()`), so that a fatal
// run-time error names the program's own line. It has the shape of
// std::source_location but rests on the compiler built-ins that g++ and
// clang++ both have, also where the standard library's source_location is
// not available for the compiler at hand.
#pragma once

namespace pf {

class CallSite {
public:
    static constexpr CallSite current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE()) {
        return CallSite(file, line);
    }
    constexpr CallSite() = default;
    constexpr const char* file_name() const { return file_; }
    constexpr unsigned line() const { return line_; }

private:
    constexpr CallSite(const char* file, unsigned line) : file_(file), line_(line) {}
    const char* file_ = "";
    unsigned line_ = 0;
};

// The name 1.0.0 gave it in the file routines' signatures.
using Here [[deprecated("use pf::CallSite")]] = CallSite;

}  // namespace pf
