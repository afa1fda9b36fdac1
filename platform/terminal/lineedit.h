// The editing line for new programs (namespace tmx): UTF-8 text edited in
// a field of the screen by grapheme cluster.
//
// Keys: text inserts at the cursor (Insert toggles overwrite, where each
// character takes the place of the one under the cursor), Left and Right
// move by a whole cluster (a ZWJ family, a flag, e with its accent),
// Ctrl-Left and Ctrl-Right to the start of the word before or after (words
// in any script: runs of letters, marks and digits, each ideograph a word by
// itself; unicode.h), Home and End; Backspace and Delete remove a whole
// cluster, Ctrl-U and Ctrl-K cut before and after the cursor, Up and Down
// step through the history (Down past the newest gives back the line being
// typed). Enter ends the line, Esc cancels it, Ctrl-C ends it
// (EditResult::CtrlC), Ctrl-D on an empty line and the end of input end it
// too (EndOfInput). Control characters and other keys without text are no
// part of the line. A paste is text: a paste of several lines ends the line
// at its first line end and leaves the rest as a pending paste event
// (pushEvent, input.h) for the program's next read.
//
// The field is drawn at every change with putPadded (canvas.h): the part of
// the text that fits, blanks after it, in the field's style, the cursor in
// it. It scrolls by columns to keep the cursor's character in view, no
// further than the text needs (a text that shrinks scrolls back);
// maxClusters counts characters as a user counts them. The cursor is shown
// while the line is edited and hidden after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <textmodes/platform/runtime/export.h>
#include <textmodes/platform/terminal/canvas.h>
#include <textmodes/platform/terminal/input.h>
#include <textmodes/platform/terminal/style.h>

namespace tmx {

enum class EditResult : std::uint8_t { Enter, Esc, CtrlC, EndOfInput };

struct LineField;

// Earlier lines: the one `back` steps before the newest (0 the newest), or none.
using LineHistory = std::function<std::optional<std::string>(int back)>;
// The program's own keys first: true when it took the event (not edited).
using LineEventHook = std::function<bool(const Event& event)>;
// A tick or a resize: the program may move the field (row, col, width).
using LineTickHook = std::function<void(LineField& field, bool resized)>;

struct LineField {
    int row = 1, col = 1;          // on the screen
    int width = 0;                 // columns; 0 or less: to the screen's right edge
    Style style;
    std::size_t maxClusters = 0;   // 0: no limit
    LineHistory history;           // none: Up and Down do nothing
    LineEventHook onEvent;         // called before each key and paste is taken, and with each mouse event
    int tickMs = -1;               // onTick's period while no key comes (when positive)
    // Called every tickMs while no key comes, and at every resize (resized
    // true); the line is then drawn again where the field now is, with its
    // text and cursor.
    LineTickHook onTick;
};

// Edits `text` in the field until the line ends; with Esc `text` is given
// back as it came.
TEXTMODES_API EditResult editLine(std::string& text, LineField& field);

}  // namespace tmx
