// The terminfo entries of the tests, read by the terminfo library's own
// tools: infocmp for an entry's strings, tput for a string with its
// parameters put in (the forms the renderer must send).
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace entries {

// Reads terminfo entries by running the ncurses tools through a shell and turning their output
// into strings that tests can compare byte for byte. Both readers go through run(): entry() parses
// a whole infocmp listing into a map, while tput() asks for one capability with its parameters
// filled in and remembers the answer. Both drop padding marks, so their results hold only the
// bytes that reach the screen.
inline const char* const kTerminals[] = {"xterm", "xterm-256color", "tmux-256color", "screen", "rxvt",
                                         "rxvt-unicode-256color", "linux", "vt220", "vt100", "st-256color", "kitty",
                                         "foot+base", "alacritty", "vte-256color", "konsole", "putty", "dumb", "ansi"};

// Collects the command's standard output. `status` receives pclose's raw wait status, where 0
// means success, and is left untouched if the pipe cannot be opened.
inline std::string run(const std::string& cmd, int* status = nullptr) {
    std::FILE* p = ::popen(cmd.c_str(), "r");
    if (p == nullptr) return {};
    std::string out;
    char buf[4096];
    // Appending by length keeps NUL bytes in the output.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int rc = ::pclose(p);
    if (status != nullptr) *status = rc;
    return out;
}

// An entry as infocmp prints it: booleans as "", strings unescaped, padding
// ($<5>) left out; numbers are not kept. Empty where infocmp knows no entry.
inline std::map<std::string, std::string> entry(const std::string& term) {
    std::map<std::string, std::string> caps;
    const std::string text = run("infocmp -1 -x '" + term + "' 2>/dev/null");
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] != '\t') continue;   // the names line, comments
        line = line.substr(1);
        if (!line.empty() && line.back() == ',') line.pop_back();
        // Looking for '=' first means a '#' or '@' inside a string value cannot be taken for a
        // number or a cancelled capability.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) {
            if (line.find('#') == std::string::npos && line.find('@') == std::string::npos) caps[line] = "";
            continue;
        }
        std::string value;
        for (std::size_t i = eq + 1; i < line.size(); ++i) {
            char c = line[i];
            if (c == '^' && i + 1 < line.size()) {
                char d = line[++i];
                // Control characters keep the low five bits: ^M is 0x4D & 0x1F = 13, a carriage
                // return. ^? is the exception, DEL.
                value += d == '?' ? '\x7f' : static_cast<char>(d & 0x1f);
            } else if (c == '\\' && i + 1 < line.size()) {
                char d = line[++i];
                switch (d) {
                    case 'E': case 'e': value += '\x1b'; break;
                    case 'n': case 'l': value += '\n'; break;
                    case 'r': value += '\r'; break;
                    case 't': value += '\t'; break;
                    case 'b': value += '\b'; break;
                    case 'f': value += '\f'; break;
                    case 's': value += ' '; break;
                    default:
                        if (d >= '0' && d <= '7') {
                            // Up to three octal digits: \033 gives 0, 3, then 3 * 8 + 3 = 27,
                            // which is ESC.
                            int n = 0;
                            for (int k = 0; k < 3 && i < line.size() && line[i] >= '0' && line[i] <= '7'; ++k, ++i)
                                n = n * 8 + (line[i] - '0');
                            // The digit loop stops one past the last digit, so this steps back for
                            // the outer loop's ++i; otherwise the character after the escape would
                            // be lost.
                            --i;
                            // Terminfo strings are NUL-terminated, so a zero is by convention
                            // written as 0x80.
                            value += n == 0 ? '\x80' : static_cast<char>(n);
                        } else {
                            value += d;   // \\ \^ \, \:
                        }
                }
            } else if (c == '$' && i + 1 < line.size() && line[i + 1] == '<' &&
                       line.find('>', i) != std::string::npos) {
                // Lands on the '>', which ++i then passes. A "$<" that is never closed is kept as
                // ordinary text.
                i = line.find('>', i);
            } else {
                value += c;
            }
        }
        caps[line.substr(0, eq)] = value;
    }
    return caps;
}

// What tput sends for a capability with its parameters, without padding
// (read once per question).
inline std::string tput(const std::string& term, const std::string& cap, const std::vector<int>& params = {}) {
    // Keyed by the whole command line, so terminal, capability and parameters all count; failures
    // are remembered too.
    static std::map<std::string, std::string> known;
    std::string cmd = "tput -T '" + term + "' " + cap;
    for (int p : params) cmd += " " + std::to_string(p);
    auto it = known.find(cmd);
    if (it != known.end()) return it->second;
    int status = 0;
    std::string out = run(cmd + " 2>/dev/null", &status);
    // This text starts with '(' rather than a control byte, so it cannot equal a control sequence,
    // and a failed comparison shows which capability was absent.
    if (status != 0) out = "(tput: no " + cap + ")";
    std::string bare;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '$' && i + 1 < out.size() && out[i + 1] == '<' && out.find('>', i) != std::string::npos) {
            i = out.find('>', i);
            continue;
        }
        bare += out[i];
    }
    return known[cmd] = bare;
}

}  // namespace entries
