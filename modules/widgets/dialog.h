// The message box: a framed text with a row of buttons, centred in its place.
//
// Left, Right, Tab and Shift-Tab move between the buttons, Enter or Space
// presses the focused one, a button's hot letter (alone or with Alt) presses
// it, and so does a click on it; Esc presses the button `escape` names (none:
// the result is -1). Pressing a button gives the result (Done). Other keys
// are left to the program (Ignored): a Ctrl-C ends the loop running it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <textmodes/modules/widgets/widget.h>

namespace tmx {

// A message and its buttons, framed and centred.
class TEXTMODES_API MessageBox : public Widget {
public:
    MessageBox(std::string title, std::string text, std::vector<std::string> buttons = {"&OK"});

    std::string title;
    std::string text;                  // UTF-8, lines split at LF
    std::vector<std::string> buttons;  // "&Yes": '&' before the hot letter
    int escape = -1;                   // the button Esc presses (-1: none)
    int focus = 0;                     // the focused button

    void layout(const Rect& area) override;
    void draw() override;
    Answer handle(const Event& event) override;

    int result() const { return result_; }   // the button pressed, -1 for Esc without one
    Rect buttonArea(std::size_t index) const;

private:
    std::vector<std::string> lines() const;
    Rect place_;
    int result_ = -1;
};

// The buttons of messageBox, and its answers.
enum class Buttons : std::uint8_t { Ok, OkCancel, YesNo, YesNoCancel };
enum class Choice : std::uint8_t { Ok, Cancel, Yes, No };

// Shows a message box over the screen and waits for its answer (the event
// loop runs meanwhile: timers tick, a resize lays the screen out again); Esc
// is Cancel where there is one, else No, else OK.
TEXTMODES_API Choice messageBox(std::string_view title, std::string_view text, Buttons buttons = Buttons::Ok);

}  // namespace tmx
