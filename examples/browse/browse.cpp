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
#include <string>
#include <system_error>
#include <vector>

#include <textmodes/modules/widgets/widgets.h>
#include <textmodes/platform/runtime/clock.h>
#include <textmodes/platform/runtime/runtime.h>

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kMostShown = 16u << 20;
constexpr std::uint16_t kKeyBackspace = 0x0E08;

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
    std::string text(kMostShown, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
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
    void draw() override { tmx::putPadded(area_.row, area_.col, " " + text, tmx::theme().menuBar, area_.columns); }
    tmx::Answer handle(const tmx::Event&) override { return tmx::Answer::Ignored; }
};

tmx::Rect topRow(const tmx::Rect& a) { return {a.row, a.col, 1, a.columns}; }
tmx::Rect middle(const tmx::Rect& a) { return {a.row + 1, a.col, a.rows - 2, a.columns}; }
tmx::Rect bottomRow(const tmx::Rect& a) { return {a.row + a.rows - 1, a.col, 1, a.columns}; }

std::string clockText() {
    pf::ClockTime t = pf::getTime();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

struct Browser {
    fs::path folder;
    std::vector<Entry> entries;
    Title title;
    tmx::ScrollList list;
    tmx::StatusLine status;
    tmx::Group screen;
    tmx::Loop loop;
    bool quit = false;

    explicit Browser(fs::path start) : folder(std::move(start)) {
        list.count = [this] { return entries.size(); };
        list.item = [this](std::size_t i) {
            const Entry& e = entries[i];
            std::string text = e.name + (e.kind == Kind::Folder && e.name != ".." ? "/" : "");
            if (e.kind == Kind::Link) text += " -> " + e.target;
            return tmx::ListItem{text, styleOf(e.kind)};
        };
        status.hints = {{"Enter", "Open", 0, [this] { open(); }},
                        {"Bksp", "Up", 0, [this] { enter(".."); }},
                        {"/", "Search", 0, [this] { tmx::pushEvent(tmx::keyEvent('/', "/")); }},
                        {"F3", "Next", 0, [this] { list.handle(tmx::keyEvent(tmx::kKeyF3)); }},
                        {"^C", "Quit", 0, [this] { loop.stop(); quit = true; }}};
        screen.add(title, topRow, false);
        screen.add(list, middle);
        screen.add(status, bottomRow, false);
        loop.every(1000, [this] { status.right = clockText(); });
        loop.onEvent = [this](const tmx::Event& e) {
            tmx::EditRequest searching;
            if (e.kind != tmx::EventKind::Key || e.key != kKeyBackspace || screen.modal() || list.editing(searching))
                return false;
            enter("..");
            return true;
        };
        status.right = clockText();
    }

    // The folder's entries in the list, the bar on `cameFrom` (or the first);
    // false, said in a message box, when the folder cannot be read.
    bool load(const std::string& cameFrom) {
        std::string error;
        std::vector<Entry> fresh = readFolder(folder, error);
        if (!error.empty()) {
            tmx::messageBox("browse", "Cannot open " + folder.string() + ":\n" + error);
            return false;
        }
        entries = std::move(fresh);
        title.text = folder.string();
        std::size_t at = 0;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].name == cameFrom) at = i;
        list.select(at);
        return true;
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
        if (!view(folder / e.name, lines)) quit = true;
    }

    // The file in the viewer until Esc or q (true), or Ctrl-C (false).
    bool view(const fs::path& file, const std::vector<std::string>& lines) {
        Title name;
        name.text = file.string();
        tmx::TextViewer viewer([&] { return lines.size(); }, [&](std::size_t i) { return lines[i]; });
        tmx::StatusLine hints({{"Esc", "Back", 0, [] { tmx::pushEvent(tmx::keyEvent(pf::kKeyEsc)); }},
                               {"/", "Search", 0, [] { tmx::pushEvent(tmx::keyEvent('/', "/")); }},
                               {"n", "Next", 0, [&] { viewer.findNext(true); }},
                               {"N", "Previous", 0, [&] { viewer.findNext(false); }}});
        tmx::Group page;
        page.add(name, topRow, false);
        page.add(viewer, middle);
        page.add(hints, bottomRow, false);
        tmx::Loop inner;
        inner.every(1000, [&] { hints.right = clockText(); });
        hints.right = clockText();
        return inner.run(page);
    }

    void run() {
        while (!quit) {
            if (!loop.run(screen)) return;
            open();
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    std::error_code ec;
    fs::path start = fs::absolute(argc > 1 ? fs::path(argv[1]) : fs::current_path(ec), ec).lexically_normal();
    if (start.has_filename() == false && start != start.root_path()) start = start.parent_path();
    Browser browser(start);
    if (!browser.load(std::string())) return 1;
    browser.run();
}
