// The widgets module: the pieces a screen of a new program is built from,
// in namespace tmx, drawn with the screen (canvas.h) in the styles of one
// theme, answering the events of input.h. No start-up step.
#pragma once

// What every widget is, and the keys they know by name.
#include <textmodes/modules/widgets/widget.h>
// The colours and styles of every widget, one table the program can change.
#include <textmodes/modules/widgets/theme.h>
// A scrolling list of items the program gives one at a time.
#include <textmodes/modules/widgets/list.h>
// A text viewer with search and a line-number gutter.
#include <textmodes/modules/widgets/viewer.h>
// A menu bar with drop-down menus, and a status line of key hints.
#include <textmodes/modules/widgets/menu.h>
// A message box with buttons, and messageBox() to ask one.
#include <textmodes/modules/widgets/dialog.h>
// A form of labelled editing lines, check boxes and radio groups.
#include <textmodes/modules/widgets/form.h>
// A screen of widgets, each laid out by a rule of the program's.
#include <textmodes/modules/widgets/group.h>
// The event loop: runs a widget until its result, with timers and resizes.
#include <textmodes/modules/widgets/loop.h>
