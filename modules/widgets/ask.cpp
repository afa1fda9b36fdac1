/*
 * Builds matching lists of labels and answers for the requested set, runs a MessageBox in its own
 * Loop, and turns the index of the pressed button into a Choice.
 */
#include <textmodes/modules/widgets/dialog.h>
#include <textmodes/modules/widgets/loop.h>

namespace tmx {

Choice messageBox(std::string_view title, std::string_view text, Buttons buttons) {
    std::vector<std::string> labels;
    std::vector<Choice> choices;
    auto add = [&](const char* label, Choice c) {
        labels.emplace_back(label);
        choices.push_back(c);
    };
    if (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) {
        add("&Yes", Choice::Yes);
        add("&No", Choice::No);
    } else {
        add("&OK", Choice::Ok);
    }
    if (buttons == Buttons::OkCancel || buttons == Buttons::YesNoCancel) add("&Cancel", Choice::Cancel);
    MessageBox box{std::string(title), std::string(text), labels};
    box.escape = static_cast<int>(labels.size()) - 1;   // Cancel, else No, else OK: always the last
    Loop loop;
    bool answered = loop.run(box);
    int r = box.result();
    // A loop that ended without an answer counts as Esc, so r is never negative when it indexes
    // choices.
    if (!answered || r < 0) r = box.escape;
    return choices[static_cast<std::size_t>(r)];
}

}  // namespace tmx
