// The text viewer: lines given by the program one at a time (a count and a
// line by its index), scrolling both ways.
//
// Keys: Up, Down, PgUp, PgDn by a line and a page, Home and End to the first
// and the last page, Left and Right by 4 columns sideways (tabs stand at
// every 8 columns), Esc or q closes it (Done). `/` opens a search line at
// the viewer's bottom row: Enter finds the text from the top line shown on
// (case aside for ASCII letters), n or F3 the next match, N or Shift-F3 the
// one before; the match is scrolled into view and drawn in the theme's
// match style. Mouse: the wheel scrolls by 3 lines (with Shift, sideways),
// a click on the scroll indicator scrolls there. A gutter of line numbers on
// request.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include <textmodes/modules/widgets/widget.h>

namespace tmx {

// The viewer: lineCount() lines, line(i) asked for the rows drawn only.
class TEXTMODES_API TextViewer : public Widget {
public:
    TextViewer() = default;
    TextViewer(std::function<std::size_t()> lineCount, std::function<std::string(std::size_t)> line);

    std::function<std::size_t()> lineCount;
    std::function<std::string(std::size_t)> line;   // UTF-8, without its line end
    bool gutter = false;                             // line numbers at the left
    bool indicator = true;                           // a scroll indicator in the last column

    void layout(const Rect& area) override;
    void draw() override;
    Answer handle(const Event& event) override;
    bool editing(EditRequest& request) override;

    std::size_t top() const { return top_; }         // the line on the first row
    int left() const { return left_; }                // columns scrolled sideways
    void scrollTo(std::size_t top, int left = 0);
    // The last search and its match: whether one is shown, its line, and its
    // columns on that line (tabs expanded).
    const std::string& searchText() const { return search_; }
    bool hasMatch() const { return matched_; }
    std::size_t matchLine() const { return matchLine_; }
    int matchColumn() const { return matchColumn_; }
    int matchWidth() const { return matchWidth_; }
    // Finds the search text again: the next match after the one shown, or the one before.
    bool findNext(bool forward);

private:
    std::size_t count() const;
    int gutterColumns() const;
    int textColumns() const;
    int textRows() const;
    bool find(std::size_t line, std::size_t from, bool forward);
    void showMatch();

    std::size_t top_ = 0;
    int left_ = 0;
    bool searching_ = false, matched_ = false;
    std::string search_, editing_;
    std::size_t matchLine_ = 0, matchByte_ = 0;
    int matchColumn_ = 0, matchWidth_ = 0;
};

}  // namespace tmx
