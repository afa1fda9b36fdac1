// The planner of row moves: bands of rows found by their hashes, scrolled
// where that is fewer bytes than drawing them; and the sequences that
// scroll, erase and repeat.
#include "private/rowmoves.h"

#include <unordered_map>

namespace pf::internal {
namespace {

constexpr int kRounds = 16;   // scrolls tried in one drawing, at most

void number(std::string& out, int n) {
    char digits[12];
    int len = 0;
    do digits[len++] = static_cast<char>('0' + n % 10); while ((n /= 10) > 0);
    while (len > 0) out += digits[--len];
}

// CSI n final, and CSI final for the forms without a number.
void csi(std::string& out, int n, char final) {
    out += "\x1b[";
    number(out, n);
    out += final;
}

void csi(std::string& out, char final) {
    out += "\x1b[";
    out += final;
}

void toRow(std::string& out, int y) {   // column 1 of row y
    out += "\x1b[";
    number(out, y);
    out += ";1H";
}

void repeated(std::string& out, std::string_view s, int n) {
    for (int i = 0; i < n; ++i) out += s;
}

// n lines inserted or deleted at the cursor, in the shorter of the forms the
// terminal has; false where it has neither.
bool lines(std::string& out, int n, bool many, bool one, char final) {
    if (many && (n > 1 || !one)) {
        csi(out, n, final);
        return true;
    }
    if (!one) return false;
    for (int i = 0; i < n; ++i) csi(out, final);
    return true;
}

struct Candidate {
    std::string bytes;
    int x = -1, y = -1;
};

}  // namespace

int decimalDigits(int n) {
    int d = 1;
    while (n >= 10) n /= 10, ++d;
    return d;
}

void appendEraseChars(std::string& out, int count) { csi(out, count, 'X'); }

void appendRepeat(std::string& out, int more) { csi(out, more, 'b'); }

RowCaps rowCapsFrom(bool bce, const std::function<std::string_view(std::string_view name)>& lookup) {
    RowCaps c;
    const auto is = [&](std::string_view name, std::string_view form) { return lookup(name) == form; };
    c.cursor = is("cup", "\x1b[%i%p1%d;%p2%dH");
    if (!c.cursor) return c;   // every move starts from a cursor position
    c.column = is("hpa", "\x1b[%i%p1%dG");
    c.bce = bce;
    c.eraseLine = is("el", "\x1b[K");
    c.eraseChars = is("ech", "\x1b[%p1%dX");
    c.region = is("csr", "\x1b[%i%p1%d;%p2%dr");
    if (is("ind", "\n") || is("ind", "\x1b" "D")) c.index = std::string(lookup("ind"));
    if (is("ri", "\x1bM")) c.reverseIndex = "\x1bM";
    c.scrollUp = is("indn", "\x1b[%p1%dS");
    c.scrollDown = is("rin", "\x1b[%p1%dT");
    c.insertLine = is("il1", "\x1b[L");
    c.deleteLine = is("dl1", "\x1b[M");
    c.insertLines = is("il", "\x1b[%p1%dL");
    c.deleteLines = is("dl", "\x1b[%p1%dM");
    c.repeat = is("rep", "%p1%c\x1b[%p2%{1}%-%db");
    return c;
}

RowCaps rowCapsFrom(const TermStrings& e) {
    return rowCapsFrom(e.bce, [&](std::string_view name) -> std::string_view {
        const std::pair<std::string_view, const std::string*> kStrings[] = {{"cup", &e.cup}, {"hpa", &e.hpa}, {"el", &e.el},
            {"ech", &e.ech}, {"csr", &e.csr}, {"ind", &e.ind}, {"ri", &e.ri}, {"indn", &e.indn}, {"rin", &e.rin},
            {"il1", &e.il1}, {"dl1", &e.dl1}, {"il", &e.il}, {"dl", &e.dl}, {"rep", &e.rep}};
        for (auto [n, s] : kStrings)
            if (n == name) return *s;
        return {};
    });
}

const RowCaps& consoleRowCaps() {
    static const RowCaps caps = rowCapsFrom(consoleTermStrings());
    return caps;
}

std::string rowShiftBytes(const RowShift& move, const RowCaps& caps, int terminalRows, int* x, int* y) {
    const int n = move.shift > 0 ? move.shift : -move.shift;
    const int top = move.top + 1, bottom = move.bottom + 1;   // the terminal's rows count from 1
    if (n == 0 || top > bottom || bottom > terminalRows) return {};
    if (!caps.cursor) return {};
    const bool whole = top == 1 && bottom == terminalRows;
    const bool region = whole || (caps.region && top < bottom);   // a region holds two rows at least
    std::string pre, post;
    if (!whole) {
        const auto setRegion = [](std::string& out, int from, int to) {
            out += "\x1b[";
            number(out, from);
            out += ';';
            number(out, to);
            out += 'r';
        };
        setRegion(pre, top, bottom);
        setRegion(post, 1, terminalRows);
    }
    // After the region is set back, the cursor is home; in the whole
    // terminal it is where the last move left it.
    std::vector<Candidate> all;
    const auto add = [&](std::string body, int cx, int cy) {
        Candidate c;
        c.bytes = pre + body + post;
        c.x = whole ? cx : 1;
        c.y = whole ? cy : 1;
        all.push_back(std::move(c));
    };
    std::string s;
    const bool up = move.shift > 0;
    const char remove = up ? 'M' : 'L';   // the lines at the region's top, inside the region
    if (region) {
        if (up ? caps.scrollUp : caps.scrollDown) {
            s.clear();
            csi(s, n, up ? 'S' : 'T');
            add(s, -1, -1);   // the cursor stays where it was: home after the region, else not known here
        }
        if (const std::string& step = up ? caps.index : caps.reverseIndex; !step.empty()) {
            s.clear();
            toRow(s, up ? bottom : top);
            repeated(s, step, n);
            add(s, 1, up ? bottom : top);
        }
        s.clear();
        toRow(s, top);
        if (up ? lines(s, n, caps.deleteLines, caps.deleteLine, remove)
               : lines(s, n, caps.insertLines, caps.insertLine, remove))
            add(s, -1, -1);   // terminals differ on the column after these
    }
    // Without a region: delete lines and insert as many, the rows below the
    // band going away and coming back.
    s.clear();
    bool ok = true;
    if (up) {
        toRow(s, top);
        ok = lines(s, n, caps.deleteLines, caps.deleteLine, 'M');
        if (ok && bottom < terminalRows) {
            toRow(s, bottom - n + 1);
            ok = lines(s, n, caps.insertLines, caps.insertLine, 'L');
        }
    } else {
        if (bottom < terminalRows) {
            toRow(s, bottom - n + 1);
            ok = lines(s, n, caps.deleteLines, caps.deleteLine, 'M');
        }
        if (ok) {
            toRow(s, top);
            ok = lines(s, n, caps.insertLines, caps.insertLine, 'L');
        }
    }
    if (ok) {
        Candidate c;
        c.bytes = s;
        all.push_back(std::move(c));
    }
    const Candidate* best = nullptr;
    for (const Candidate& c : all)
        if (best == nullptr || c.bytes.size() < best->bytes.size()) best = &c;
    if (best == nullptr) return {};
    if (x != nullptr) *x = best->x;
    if (y != nullptr) *y = best->y;
    return best->bytes;
}

std::vector<RowShift> planRowShifts(std::span<const std::uint64_t> shown, std::span<const std::uint64_t> wanted,
                                    std::uint64_t blank, const RowCost& cost, const RowCaps& caps,
                                    int terminalRows) {
    std::vector<RowShift> plan;
    const int rows = static_cast<int>(std::min(shown.size(), wanted.size()));
    if (rows < 2 || !caps.scrolls()) return plan;
    // What each row of the terminal holds as the scrolls are planned: a row
    // of `shown`, or -1 for a blank row in the fill.
    std::vector<int> source(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) source[static_cast<std::size_t>(i)] = i;
    std::unordered_map<long long, int> costs;
    const auto rowCost = [&](int row, int src) {
        const long long key = static_cast<long long>(row) * (rows + 1) + (src + 1);
        // A row whose hash is the one wanted is taken as the same: no cost.
        if ((src < 0 ? blank : shown[static_cast<std::size_t>(src)]) == wanted[static_cast<std::size_t>(row)]) return 0;
        auto it = costs.find(key);
        if (it != costs.end()) return it->second;
        const int c = cost(row, src);
        costs.emplace(key, c);
        return c;
    };
    std::vector<std::uint64_t> now(static_cast<std::size_t>(rows));
    std::vector<int> shiftOf(static_cast<std::size_t>(rows));
    std::unordered_map<std::uint64_t, int> seenNow, seenWanted;   // how often, then where (in now)
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < rows; ++i) {
            const int src = source[static_cast<std::size_t>(i)];
            now[static_cast<std::size_t>(i)] = src < 0 ? blank : shown[static_cast<std::size_t>(src)];
        }
        // Anchors: a row that changed, whose hash is in one row of each side.
        seenNow.clear();
        seenWanted.clear();
        for (int i = 0; i < rows; ++i) {
            ++seenWanted[wanted[static_cast<std::size_t>(i)]];
            auto [it, fresh] = seenNow.try_emplace(now[static_cast<std::size_t>(i)], i);
            if (!fresh) it->second = -1;   // in more than one row
        }
        std::fill(shiftOf.begin(), shiftOf.end(), 0);
        for (int j = 0; j < rows; ++j) {
            const std::uint64_t h = wanted[static_cast<std::size_t>(j)];
            if (h == now[static_cast<std::size_t>(j)] || h == blank || shiftOf[static_cast<std::size_t>(j)] != 0)
                continue;
            auto it = seenNow.find(h);
            if (it == seenNow.end() || it->second < 0 || seenWanted[h] != 1) continue;
            const int s = it->second - j;
            // The band grows both ways over rows that match at the same shift.
            int a = j, b = j;
            while (a > 0 && a - 1 + s >= 0 && shiftOf[static_cast<std::size_t>(a - 1)] == 0 &&
                   wanted[static_cast<std::size_t>(a - 1)] == now[static_cast<std::size_t>(a - 1 + s)])
                --a;
            while (b + 1 < rows && b + 1 + s < rows && shiftOf[static_cast<std::size_t>(b + 1)] == 0 &&
                   wanted[static_cast<std::size_t>(b + 1)] == now[static_cast<std::size_t>(b + 1 + s)])
                ++b;
            for (int k = a; k <= b; ++k) shiftOf[static_cast<std::size_t>(k)] = s;
        }
        // Then each band grows over the rows next to it that no band holds
        // and that come nearer what is wanted at its shift than where they
        // are: rows that moved with the band but differ from it in a few
        // cells (a scroll indicator's thumb, a mark), drawn over after the
        // scroll. Two bands of one shift a row or two apart become one.
        const auto nearer = [&](int k, int s) {
            return k >= 0 && k < rows && k + s >= 0 && k + s < rows && shiftOf[static_cast<std::size_t>(k)] == 0 &&
                   rowCost(k, source[static_cast<std::size_t>(k + s)]) < rowCost(k, source[static_cast<std::size_t>(k)]);
        };
        for (int a = 0; a < rows;) {
            const int s = shiftOf[static_cast<std::size_t>(a)];
            int b = a;
            while (b + 1 < rows && shiftOf[static_cast<std::size_t>(b + 1)] == s) ++b;
            if (s != 0) {
                for (int k = a - 1; nearer(k, s); --k) shiftOf[static_cast<std::size_t>(k)] = s;
                while (b + 1 < rows && nearer(b + 1, s)) shiftOf[static_cast<std::size_t>(++b)] = s;
            }
            a = b + 1;
        }
        // The band that saves the most, with its sequences counted. The
        // rows' costs where they are come last: where one band is all there
        // is, they are added only until it pays.
        std::vector<RowShift> bands;
        for (int a = 0; a < rows;) {
            const int s = shiftOf[static_cast<std::size_t>(a)];
            int b = a;
            while (b + 1 < rows && shiftOf[static_cast<std::size_t>(b + 1)] == s) ++b;
            if (s != 0) bands.push_back(RowShift{s > 0 ? a : a + s, s > 0 ? b + s : b, s});
            a = b + 1;
        }
        // Bands of one shift with rows between them that do not match (a
        // scroll indicator's thumb that stepped, a mark that moved) are
        // tried as one band too: one scroll and those rows drawn over can
        // be fewer bytes than two scrolls, or than one and the rest drawn.
        const std::size_t found = bands.size();
        for (std::size_t i = 0; i < found; ++i)
            for (std::size_t j = i + 1; j < found && bands[j].shift == bands[i].shift; ++j)
                bands.push_back(RowShift{bands[i].top, bands[j].bottom, bands[i].shift});
        int bestGain = 0;
        RowShift best;
        for (const RowShift& move : bands) {
            const std::size_t bytes = rowShiftBytes(move, caps, terminalRows).size();
            if (bytes == 0) continue;
            std::vector<int> after(source.begin() + move.top, source.begin() + move.bottom + 1);
            applyRowShift(after, 1, RowShift{0, move.bottom - move.top, move.shift}, -1);
            int gain = -static_cast<int>(bytes);
            for (int r = move.top; r <= move.bottom; ++r) gain -= rowCost(r, after[static_cast<std::size_t>(r - move.top)]);
            for (int r = move.top; r <= move.bottom && (found > 1 || gain <= 0); ++r)
                gain += rowCost(r, source[static_cast<std::size_t>(r)]);
            if (gain > bestGain) bestGain = gain, best = move;
        }
        if (bestGain <= 0) break;
        applyRowShift(source, 1, best, -1);
        plan.push_back(best);
    }
    return plan;
}

}  // namespace pf::internal
