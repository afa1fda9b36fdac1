// The editing line's model (lineedit.cpp): a UTF-8 text, a cursor that
// stands between grapheme clusters, the columns scrolled off the field's
// left, and the edits, with no screen and no keys. Private to the
// platform's terminal part and its tests.
#pragma once

// Private to the textmodes library: its own build defines TEXTMODES_BUILDING_LIBRARY.
#ifndef TEXTMODES_BUILDING_LIBRARY
#error "platform/terminal/private/line_model.h is private to the textmodes library; include the public headers instead"
#endif

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tmx::internal {

class LineModel {
public:
    // `maxClusters` 0: no limit. The text is made valid UTF-8 without
    // control characters and cut to the limit; the cursor goes to its end.
    explicit LineModel(std::string_view text, std::size_t maxClusters = 0);

    const std::string& text() const { return text_; }
    std::size_t cursor() const { return cursor_; }   // a byte offset, always between clusters
    bool overwrite() const { return overwrite_; }

    // Text typed or pasted (a line of it): inserted at the cursor cluster by
    // cluster while the limit allows, or in overwrite mode each cluster in
    // place of the one under the cursor. Control characters are dropped,
    // broken UTF-8 becomes U+FFFD.
    void insert(std::string_view utf8);

    void left();        // one cluster
    void right();
    void home();
    void end();
    void wordLeft();    // the start of the word before the cursor
    void wordRight();   // the start of the word after it
    void backspace();   // the cluster before the cursor
    void del();         // the cluster after it
    void cutBefore();   // Ctrl-U
    void cutAfter();    // Ctrl-K
    void toggleOverwrite() { overwrite_ = !overwrite_; }

    // Up (+1, older) and Down (-1, newer) through earlier lines: `line(back)`
    // gives the one `back` steps before the newest, or none. Down past the
    // newest gives back the line as it was being typed.
    using History = std::function<std::optional<std::string>(int back)>;
    void recall(int step, const History& line);

    // What a field of `width` columns shows: the columns of the text it
    // skips, and the cursor's column in it (from 0). The skip keeps the
    // cursor's cell (both of a wide character's) in view, moves only as far
    // as it must, and never leaves blanks at the right (but the one cell
    // after the text, the cursor's at the end) while text is scrolled off
    // the left.
    struct View {
        int skip;
        int cursorColumn;
    };
    View view(int width);

private:
    void setText(std::string text);   // cut to the limit, cursor kept in it
    void eraseRange(std::size_t from, std::size_t to);
    void snapCursor();                // onto the end of the cluster it is inside

    std::string text_;
    std::size_t cursor_ = 0;
    std::size_t maxClusters_;
    bool overwrite_ = false;
    int scroll_ = 0;
    int back_ = -1;       // the history line shown (-1: the line being typed)
    std::string typed_;   // the line being typed, while a history line is shown
};

}  // namespace tmx::internal
