// browse: a file browser and viewer on the terminal.
//
//     browse [FOLDER]          (the current folder when none is named)
//
// The folder's names fill a scrolling list, folders first, each coloured by
// its kind: folders, executables, links, other special files, plain files.
// Up, Down, PgUp, PgDn, Home and End move the bar, typed letters go to the
// next name starting with them, `/` searches the names (F3 the next one),
// Left and Right scroll long names sideways, Backspace goes to the folder
// above, Enter (or a double click) opens a folder or shows a file in the
// viewer, which scrolls both ways (arrows, PgUp, PgDn, the wheel), searches
// with `/` (n and N for the next and the one before) and goes back with Esc
// or q. A clock ticks on the status line, whose hints a click runs too; the
// screen follows the terminal's size; Ctrl-C quits.
//
// It only reads: a file is opened only when it is a regular file (never a
// fifo or a device, which could block or answer once), and at most its
// first 16 MiB are shown.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <textmodes/modules/widgets/widgets.h>
#include <textmodes/platform/runtime/clock.h>
#include <textmodes/platform/runtime/runtime.h>

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMostShown = 16u << 20;

enum class Kind { Folder, Executable, Link, Special, Plain };

struct Entry {
    std::string name;   // as the file system has it (UTF-8 on a UTF-8 system)
    Kind kind;
    std::string target; // a link's target
};

// 256-colour and 24-bit styles by kind; an 8-colour terminal gets the nearest it has.
tmx::Style styleOf(Kind kind) {
    switch (kind) {
    case Kind::Folder: return {tmx::indexedColor(75), tmx::defaultColor(), tmx::kBold};
    case Kind::Executable: return {tmx::rgbColor(80, 220, 100), tmx::defaultColor(), 0};
    case Kind::Link: return {tmx::rgbColor(0, 215, 215), tmx::defaultColor(), tmx::kItalic};
    case Kind::Special: return {tmx::indexedColor(214), tmx::defaultColor(), 0};
    case Kind::Plain: break;
    }
    return {tmx::defaultColor(), tmx::defaultColor(), 0};
}

Kind kindOf(const fs::directory_entry& e) {
    std::error_code ec;
    if (e.is_symlink(ec)) return Kind::Link;
    fs::file_status s = e.status(ec);
    if (fs::is_directory(s)) return Kind::Folder;
    if (!fs::is_regular_file(s)) return Kind::Special;
    using P = fs::perms;
    return (s.permissions() & (P::owner_exec | P::group_exec | P::others_exec)) != P::none ? Kind::Executable : Kind::Plain;
}

// The folder's entries, ".." first, then folders, then the rest, each by name.
std::vector<Entry> readFolder(const fs::path& folder, std::string& error) {
    std::vector<Entry> out;
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec) {
        error = ec.message();
        return out;
    }
    for (; it != end; it.increment(ec)) {
        Entry e{it->path().filename().string(), kindOf(*it), {}};
        if (e.kind == Kind::Link) e.target = fs::read_symlink(it->path(), ec).string();
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
        bool fa = a.kind == Kind::Folder, fb = b.kind == Kind::Folder;
        return fa != fb ? fa : a.name < b.name;
    });
    if (folder.has_parent_path() && folder != folder.root_path()) out.insert(out.begin(), Entry{"..", Kind::Folder, {}});
    return out;
}

// The file's lines (LF or CR LF ends), at most kMostShown bytes of it.
bool readLines(const fs::path& file, std::vector<std::string>& lines, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "not a regular file";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be read";
        return false;
    }
    std::string text;   // what the file holds, up to the most shown
    char block[65536];
    while (text.size() < kMostShown && (in.read(block, sizeof block), in.gcount() > 0))
        text.append(block, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMostShown) text.resize(kMostShown);
    lines.clear();
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        std::size_t cut = end > at && text[end - 1] == '\r' ? end - 1 : end;
        lines.push_back(text.substr(at, cut - at));
        at = end + 1;
    }
    return true;
}

// One line of text across its place: the folder or the file shown.
struct Title : tmx::Widget {
    std::string text;
    void draw() override { tmx::putPadded(area_.row, area_.col, " " + text, tmx::theme().gutter, area_.columns); }
    tmx::Answer handle(const tmx::Event&) override { return tmx::Answer::Ignored; }
};

tmx::Rect row1(const tmx::Rect& a) { return {a.row, a.col, 1, a.columns}; }
tmx::Rect row2(const tmx::Rect& a) { return {a.row + 1, a.col, 1, a.columns}; }
tmx::Rect middle(const tmx::Rect& a) { return {a.row + 2, a.col, a.rows - 3, a.columns}; }
tmx::Rect lastRow(const tmx::Rect& a) { return {a.row + a.rows - 1, a.col, 1, a.columns}; }

std::string clockText() {
    pf::ClockTime t = pf::getTime();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

tmx::MenuItem item(std::string label, std::string hint, std::function<void()> action) {
    return tmx::MenuItem{std::move(label), std::move(hint), std::move(action), true, {}};
}

tmx::Event key(std::uint16_t code, std::string text = {}) { return tmx::keyEvent(code, std::move(text)); }

// The list and the viewer in the terminal's own colours, the bar bold,
// underlined and reversed over each item's colour; the rest as the theme has it.
void setTheme() {
    const tmx::Color none = tmx::defaultColor();
    tmx::Theme& th = tmx::theme();
    th.list = th.viewer = {none, none, 0};
    th.listBar = th.listBarUnfocused = {none, none, tmx::kBold | tmx::kUnderline | tmx::kReverse};
    th.scrollIndicator = {tmx::indexedColor(244), none, 0};
    th.gutter = {tmx::rgbColor(150, 150, 170), tmx::indexedColor(236), 0};
}

const char* kKeysHelp =
    "Up, Down, PgUp, PgDn, Home, End  move the bar\n"
    "letters       go to the next name starting with them\n"
    "/  F3         search the names, the next match\n"
    "Enter         open a folder, view a file\n"
    "Backspace     the folder above\n"
    "F10, Alt-F    the menus;  Ctrl-C  quit\n"
    "In the viewer: arrows, PgUp, PgDn, / n N, Esc";

struct Browser {
    fs::path start, folder;            // absolute
    std::string given;                 // the start folder as the user named it
    std::vector<Entry> all, entries;   // the folder's entries, and those shown
    std::string filter;                // a part of the names shown ("": every name)
    bool hidden = false, numbers = false, byKind = true, quit = false;
    tmx::MenuBar menu;
    Title title;
    tmx::ScrollList list;
    tmx::StatusLine status;
    tmx::Group screen;
    tmx::Loop loop;

    Browser(fs::path absolute, std::string asGiven) : start(absolute), folder(std::move(absolute)), given(std::move(asGiven)) {
        list.count = [this] { return entries.size(); };
        list.item = [this](std::size_t i) {
            const Entry& e = entries[i];
            std::string text = e.name + (e.kind == Kind::Folder && e.name != ".." ? "/" : "");
            if (e.kind == Kind::Link) text += " -> " + e.target;
            return tmx::ListItem{text, styleOf(e.kind)};
        };
        tmx::MenuItem sort{"&Sort", "", nullptr, true,
                           {item("Folders &first", "", [this] { byKind = true; load({}); }),
                            item("By &name only", "", [this] { byKind = false; load({}); })}};
        menu.menus = {
            {"&File", {item("&Open", "Enter", [this] { open(); }), item("&Parent folder", "Bksp", [this] { enter(".."); }),
                       item("&Find names...", "", [this] { find(); }), {}, item("&Quit", "Ctrl-C", [this] { stop(); })}},
            {"&View", {item("&Hidden files", "", [this] { hidden = !hidden; load({}); }),
                       item("&Line numbers", "", [this] { numbers = !numbers; }), sort}},
            {"&Help", {item("&Keys", "", [] { tmx::messageBox("Keys", kKeysHelp); }),
                       item("&About", "", [] { tmx::messageBox("About", "browse: a file browser on the widgets"); })}},
        };
        status.hints = {{"F10", "Menu", 0, [this] { menu.open(0); }},
                        {"Enter", "Open", 0, [this] { open(); }},
                        {"Bksp", "Up", 0, [this] { enter(".."); }},
                        {"/", "Search", 0, [] { tmx::pushEvent(key('/', "/")); }},
                        {"^C", "Quit", 0, [this] { stop(); }}};
        screen.add(menu, row1, false);
        screen.add(title, row2, false);
        screen.add(list, middle);
        screen.add(status, lastRow, false);
        loop.every(1000, [this] { status.right = clockText(); });
        loop.onEvent = [this](const tmx::Event& e) {
            tmx::EditRequest searching;
            if (e.kind != tmx::EventKind::Key || screen.modal() || list.editing(searching)) return false;
            if (e.key == pf::kKeyBackspace) enter("..");
            else if (e.key == pf::kKeyEsc && !filter.empty()) showOnly({});
            else return false;
            return true;
        };
        status.right = clockText();
    }

    void stop() {
        quit = true;
        loop.stop();
    }

    // How the folder is named on the screen: from the start folder as given.
    std::string shown(const fs::path& path) const {
        fs::path rel = path.lexically_relative(start);
        if (rel.empty() || *rel.begin() == "..") return path.string();
        return rel == "." ? given : (fs::path(given) / rel).string();
    }

    // The folder's entries in the list, the bar on `cameFrom` (or the first);
    // false, said in a message box, when the folder cannot be read.
    bool load(const std::string& cameFrom) {
        std::string error;
        std::vector<Entry> fresh = readFolder(folder, error);
        if (!error.empty()) {
            tmx::messageBox("browse", "Cannot open " + shown(folder) + ":\n" + error);
            return false;
        }
        all.clear();
        for (Entry& e : fresh)
            if (hidden || e.name == ".." || e.name[0] != '.') all.push_back(std::move(e));
        if (!byKind)
            std::stable_sort(all.begin() + (all.empty() || all[0].name != ".." ? 0 : 1), all.end(),
                             [](const Entry& a, const Entry& b) { return a.name < b.name; });
        filter.clear();
        showOnly({}, cameFrom);
        return true;
    }

    void showOnly(const std::string& part, const std::string& cameFrom = {}) {
        filter = part;
        entries.clear();
        for (const Entry& e : all)
            if (part.empty() || e.name.find(part) != std::string::npos) entries.push_back(e);
        title.text = shown(folder) + (part.empty() ? "" : "  (names with \"" + part + "\"; Esc shows all)");
        std::size_t at = 0;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == cameFrom) at = i;
        list.select(at);
    }

    void enter(const std::string& name) {
        fs::path before = folder;
        std::string from;
        if (name == "..") {
            if (!folder.has_relative_path()) return;
            from = folder.filename().string();
            folder = folder.parent_path();
        } else {
            folder /= name;
        }
        if (!load(from)) folder = before;
    }

    // A form for the part of the names to show.
    void find() {
        tmx::Form form("Find names");
        form.addLine("&Names with", filter, 24);
        form.validate = [](const tmx::Form& f) {
            return f.fields[0].text.empty() ? tmx::Verdict{"Type a part of a name", 0} : tmx::Verdict{};
        };
        tmx::Loop inner;
        if (!inner.run(form)) return stop();   // Ctrl-C
        if (form.result() == 0) showOnly(form.fields[0].text);
    }

    void open() {
        if (entries.empty()) return;
        const Entry& e = entries[list.selected()];
        std::error_code ec;
        if (e.kind == Kind::Folder || (e.kind == Kind::Link && fs::is_directory(folder / e.name, ec)))
            return enter(e.name);
        std::vector<std::string> lines;
        std::string error;
        if (!readLines(folder / e.name, lines, error)) {
            tmx::messageBox("browse", e.name + ": " + error);
            return;
        }
        if (!view(folder / e.name, lines)) stop();
    }

    // The file in the viewer until Esc or q (true), or Ctrl-C (false).
    bool view(const fs::path& file, const std::vector<std::string>& lines) {
        Title name;
        name.text = shown(file) + "  (" + std::to_string(lines.size()) + " lines)";
        tmx::TextViewer viewer([&] { return lines.size(); }, [&](std::size_t i) { return lines[i]; });
        viewer.gutter = numbers;
        tmx::StatusLine hints({{"Esc", "Back", 0, [] { tmx::pushEvent(key(pf::kKeyEsc)); }},
                               {"/", "Search", 0, [] { tmx::pushEvent(key('/', "/")); }},
                               {"n", "Next", 0, [&] { viewer.findNext(true); }},
                               {"N", "Previous", 0, [&] { viewer.findNext(false); }},
                               {"F5", "Numbers", pf::kKeyF5, [&] { viewer.gutter = numbers = !numbers; }}});
        tmx::Group page;
        page.add(menu, row1, false);
        page.add(name, row2, false);
        page.add(viewer, middle);
        page.add(hints, lastRow, false);
        tmx::Loop inner;
        inner.every(1000, [&] { hints.right = clockText(); });
        hints.right = clockText();
        bool back = inner.run(page);
        return back && !quit;
    }

    void run() {
        while (!quit && loop.run(screen))
            if (screen.answered() == &list) open();
    }
};

}  // namespace

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    setTheme();
    std::string given = argc > 1 ? argv[1] : ".";
    std::error_code ec;
    fs::path start = fs::absolute(given, ec).lexically_normal();
    if (!start.has_filename() && start != start.root_path()) start = start.parent_path();
    Browser browser(start, given);
    if (!browser.load({})) return 1;
    browser.run();
}
