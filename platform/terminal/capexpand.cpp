// A terminfo parameterised string evaluated: a small stack machine over the
// string's % operators, its output the bytes to send.
#include "private/terminfo.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace pf::internal {
namespace {

// A stack entry: a number, or a string (only %p of a string parameter, which
// these callers never pass, or %s of a number: its digits).
struct Machine {
    int params[9] = {};
    int dynamic[26] = {}, fixed[26] = {};   // %Pa..%Pz, %PA..%PZ
    std::vector<int> stack;

    int pop() {
        if (stack.empty()) return 0;
        int v = stack.back();
        stack.pop_back();
        return v;
    }
};

// The printf form after % up to its conversion (%d, %3d, %02x, %:-5d,
// %.3d, ...), applied to v. The form is made again from its parts, so that
// printf only ever sees a well-formed one: flags, a width and a precision
// of at most three digits each, '#' only for o, x and X.
std::size_t formatted(std::string_view cap, std::size_t i, int v, std::string& out) {
    if (i < cap.size() && cap[i] == ':') ++i;   // %:-d: the flag is a minus, not the operator
    std::string flags, width, precision;
    bool dot = false;
    for (; i < cap.size(); ++i) {
        const char c = cap[i];
        const bool digit = c >= '0' && c <= '9';
        if (!dot && width.empty() && std::string_view("-+# 0").find(c) != std::string_view::npos) {
            if (flags.find(c) == std::string::npos) flags += c;
        } else if (digit) {
            std::string& part = dot ? precision : width;
            if (part.size() < 3) part += c;
        } else if (c == '.' && !dot) {
            dot = true;
        } else {
            break;
        }
    }
    if (i >= cap.size()) return i;
    char conv = cap[i];
    if (conv == 's') conv = 'd';   // a number where a string was meant: its digits
    if (std::string_view("doxX").find(conv) == std::string_view::npos) return i + 1;
    if (conv == 'd' && flags.find('#') != std::string::npos) flags.erase(flags.find('#'), 1);
    std::string spec = "%" + flags + width;
    if (dot) spec += "." + precision;
    spec += conv;
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, spec.c_str(), v);
    if (n > 0) out.append(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
    return i + 1;
}

// Skips from just after %t (or %e, `elsePart`) to the matching %e or %;, past it.
std::size_t skipBranch(std::string_view cap, std::size_t i, bool toEnd) {
    int depth = 0;
    while (i + 1 < cap.size()) {
        if (cap[i] != '%') {
            ++i;
            continue;
        }
        char c = cap[i + 1];
        i += 2;
        if (c == '?') ++depth;
        else if (c == ';') {
            if (depth == 0) return i;
            --depth;
        } else if (c == 'e' && depth == 0 && !toEnd) return i;
    }
    return cap.size();
}

}  // namespace

std::string expandCap(std::string_view cap, std::initializer_list<int> params) {
    Machine m;
    int k = 0;
    for (int p : params)
        if (k < 9) m.params[k++] = p;
    std::string out;
    std::size_t i = 0;
    while (i < cap.size()) {
        char c = cap[i++];
        if (c != '%' || i >= cap.size()) {
            out += c;
            continue;
        }
        char op = cap[i++];
        switch (op) {
        case '%': out += '%'; break;
        case 'c': out += static_cast<char>(m.pop()); break;
        case 'd': out += std::to_string(m.pop()); break;
        case 's': out += std::to_string(m.pop()); break;
        case 'p':
            if (i < cap.size() && cap[i] >= '1' && cap[i] <= '9') m.stack.push_back(m.params[cap[i] - '1']);
            ++i;
            break;
        case 'P':
        case 'g':
            if (i < cap.size()) {
                char v = cap[i++];
                int* slot = v >= 'a' && v <= 'z' ? &m.dynamic[v - 'a'] : v >= 'A' && v <= 'Z' ? &m.fixed[v - 'A'] : nullptr;
                if (slot != nullptr) {
                    if (op == 'P') *slot = m.pop();
                    else m.stack.push_back(*slot);
                }
            }
            break;
        case '\'':
            if (i < cap.size()) m.stack.push_back(static_cast<unsigned char>(cap[i++]));
            if (i < cap.size() && cap[i] == '\'') ++i;
            break;
        case '{': {
            int v = 0;
            while (i < cap.size() && cap[i] >= '0' && cap[i] <= '9') {
                if (v < 100000000) v = v * 10 + (cap[i] - '0');   // a longer number is cut: no overflow
                ++i;
            }
            if (i < cap.size() && cap[i] == '}') ++i;
            m.stack.push_back(v);
            break;
        }
        case 'l': m.pop(); m.stack.push_back(0); break;   // a string's length: no strings here
        case '+': case '-': case '*': case '/': case 'm': case '&': case '|': case '^':
        case '=': case '<': case '>': case 'A': case 'O': {
            // In 64 bits, then wrapped to 32 as the terminal library's int arithmetic would: no overflow.
            const std::int64_t b = m.pop(), a = m.pop();
            std::int64_t v = 0;
            switch (op) {
            case '+': v = a + b; break;
            case '-': v = a - b; break;
            case '*': v = a * b; break;
            case '/': v = b != 0 ? a / b : 0; break;
            case 'm': v = b != 0 ? a % b : 0; break;
            case '&': v = a & b; break;
            case '|': v = a | b; break;
            case '^': v = a ^ b; break;
            case '=': v = a == b; break;
            case '<': v = a < b; break;
            case '>': v = a > b; break;
            case 'A': v = a && b; break;
            case 'O': v = a || b; break;
            }
            m.stack.push_back(static_cast<int>(static_cast<std::uint32_t>(v)));
            break;
        }
        case '!': m.stack.push_back(!m.pop()); break;
        case '~': m.stack.push_back(~m.pop()); break;
        case 'i':   // the first two parameters from 1 (wrapping, never overflowing)
            for (int p = 0; p < 2; ++p) m.params[p] = static_cast<int>(static_cast<std::uint32_t>(m.params[p]) + 1u);
            break;
        case '?': break;
        case 't':
            if (!m.pop()) i = skipBranch(cap, i, false);
            break;
        case 'e': i = skipBranch(cap, i, true); break;   // the end of a taken branch
        case ';': break;
        default:
            if (op == ':' || op == '-' || op == '+' || op == '#' || op == ' ' || op == '.' || (op >= '0' && op <= '9'))
                i = formatted(cap, i - 1, m.pop(), out);
            else if (op == 'o' || op == 'x' || op == 'X')
                i = formatted(cap, i - 1, m.pop(), out);
            break;
        }
    }
    return out;
}

}  // namespace pf::internal
