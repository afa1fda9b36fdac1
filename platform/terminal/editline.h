// The editing line: a line of text edited in a field of the screen kit's
// current window, beside the classic conReadLine (console.h), which keeps
// its rules.
//
// Keys: characters insert at the cursor (or replace the one under it in
// overwrite mode; Insert toggles the mode), Left, Right, Home, End, Ctrl-Left
// and Ctrl-Right (to the start of the word before or after; words are runs
// of non-blanks), Backspace and Delete, Ctrl-U (everything before the
// cursor) and Ctrl-K (everything from it on), Up and Down through the
// history. Enter (CR or LF; a LF right after a CR is part of the same line
// end) ends the line, Esc cancels it, Ctrl-C ends it
// where the program made Ctrl-C a key (events.h) and breaks the program off
// otherwise, as in every line read; Ctrl-D on an empty line and the end of
// input end it too. Other keys are ignored. A paste (bracketed paste is on
// from the first line read, as in every line read) is text: its characters
// go in one by one, its first line end (CR CR, CR LF, a CR or a LF alone)
// ends the line and the rest waits for the next read, and its other control
// codes are neither commands nor kept.
//
// The field is drawn at every change: the part of the text that fits the
// width, blanks after it, all in the field's attribute, the cursor in it;
// a text longer than the field scrolls sideways to keep the cursor in view.
// The field is cut at the window's right edge. The cursor is shown while
// the line is edited and its visibility put back after.
#pragma once

#include <cstdint>
#include <cstring>

#include <textmodes/platform/runtime/export.h>
#include <textmodes/platform/text/types.h>

namespace pf {

enum class EditEnd : std::uint8_t { Enter, Esc, EndOfInput, CtrlC };

// Earlier lines, kept by the caller: `line` copies the one `back` steps
// before the newest (0 the newest) into `text` and says true, or false when
// there are not that many. Up steps to older lines, Down back to newer ones
// and then to the line as it was being typed.
struct EditHistory {
    bool (*line)(void* context, int back, ShortString& text);
    void* context;
};

// The history read from a doubly linked list of short strings that the
// program keeps, its tail the newest: the lists module's dlList header, or a
// typed list of the C++ layer (tmx::DList<ShortString>, through its
// header()). Reading it moves no current node. The list must outlive the
// editing line's call.
template <class List>
EditHistory editHistory(List& lines) {
    if constexpr (requires { lines.header(); }) {
        return editHistory(lines.header());
    } else {
        return {[](void* context, int back, ShortString& text) {
                    const auto* n = static_cast<List*>(context)->Tail;
                    for (int i = 0; i < back && n != nullptr; ++i) n = n->Prev;
                    if (n == nullptr || back < 0) return false;
                    std::memcpy(&text, n->Data, sizeof text);
                    return true;
                },
                &lines};
    }
}

struct EditField {
    int row = 1, col = 1;          // where the field starts, in the current window
    int width = 0;                 // cells; 0 (or more than fit): to the window's right edge
    std::uint8_t attr = 0x07;
    std::uint8_t maxLength = 255;  // characters the text may hold
    const EditHistory* history = nullptr;
    // Called every refreshMs (when not negative) while no key comes, and at
    // every change of the terminal's size (resized true), before the field is
    // drawn again: a program keeps a clock going, or lays its screen out anew.
    int refreshMs = -1;
    void (*refresh)(void* context, bool resized) = nullptr;
    void* refreshContext = nullptr;
    // Called where refresh is (after it, when both are given), with the
    // field as the line edits it: a program that lays its screen out anew
    // after a resize moves the field there (its row, col and width), and
    // the line is drawn at once where the field now is, with its text and
    // cursor. The caller's EditField is not changed.
    void (*refreshField)(void* context, EditField& field, bool resized) = nullptr;
};

// Edits `text` in the field until the line ends. The result tells how: with
// Enter, Ctrl-C or the end of input, `text` is what was typed; with Esc it
// is given back as it came. A text longer than maxLength is cut first.
TEXTMODES_API EditEnd conEditLine(ShortString& text, const EditField& field);

}  // namespace pf
