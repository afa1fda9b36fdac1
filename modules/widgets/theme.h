// The widgets' theme: every colour and style the widgets draw with, in one
// table the program can change (tmx::theme().listBar = ...), read at each
// draw. The defaults are classic attributes of the colour panel's family:
// light text on blue for lists and viewers, black on cyan for the bar,
// black on light grey for menus, the status line and dialogs, red hot
// letters, black on green for buttons and a chosen menu item.
#pragma once

#include <textmodes/platform/runtime/export.h>
#include <textmodes/platform/terminal/style.h>

namespace tmx {

// Every style the widgets draw with, by what it is drawn on.
struct Theme {
    // Scrolling lists: an item, the selection bar (focused and not), the scroll indicator.
    Style list, listBar, listBarUnfocused, scrollIndicator;
    // Text viewers: the text, the line-number gutter, a found match.
    Style viewer, gutter, match;
    // The menu bar and its drop-down menus: an item, its hot letter, the
    // chosen item and its hot letter, a disabled item, the frame.
    Style menuBar, menuHot, menuSelected, menuSelectedHot, menuDisabled, menuFrame;
    // The status line: its text and the key of a hint.
    Style status, statusKey;
    // Dialogs: the body and its frame and title, a button, the focused
    // button, a hot letter, an editing line (and the focused one), a
    // validation message.
    Style dialog, dialogTitle, button, buttonFocused, buttonHot, field, fieldFocused, error;
    // The editing line a widget opens at its bottom (search).
    Style prompt;

    friend bool operator==(const Theme&, const Theme&) = default;
};

// The defaults: classic attributes of the colour panel's family.
TEXTMODES_API Theme classicTheme();

// The table the widgets draw with (the defaults until the program changes it).
TEXTMODES_API Theme& theme();

}  // namespace tmx
