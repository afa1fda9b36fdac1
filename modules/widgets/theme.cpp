#include <textmodes/modules/widgets/theme.h>

namespace tmx {

Theme classicTheme() {
    Theme t;
    t.list = classicStyle(0x1F);              // white on blue
    t.listBar = classicStyle(0x30);           // black on cyan
    t.listBarUnfocused = classicStyle(0x17);  // grey on blue
    t.scrollIndicator = classicStyle(0x13);   // cyan on blue
    t.viewer = classicStyle(0x1F);
    t.gutter = classicStyle(0x13);
    t.match = classicStyle(0x4E);             // yellow on red
    t.menuBar = classicStyle(0x70);           // black on light grey
    t.menuHot = classicStyle(0x74);           // red on light grey
    t.menuSelected = classicStyle(0x20);      // black on green
    t.menuSelectedHot = classicStyle(0x24);   // red on green
    t.menuDisabled = classicStyle(0x78);      // dark grey on light grey
    t.menuFrame = classicStyle(0x70);
    t.status = classicStyle(0x70);
    t.statusKey = classicStyle(0x74);
    t.dialog = classicStyle(0x70);
    t.dialogTitle = classicStyle(0x7F);       // white on light grey
    t.button = classicStyle(0x20);
    t.buttonFocused = classicStyle(0x2F);     // white on green
    t.buttonHot = classicStyle(0x2E);         // yellow on green
    t.field = classicStyle(0x1F);
    t.fieldFocused = classicStyle(0x1E);      // yellow on blue
    t.error = classicStyle(0x74);
    t.prompt = classicStyle(0x1E);
    return t;
}

Theme& theme() {
    static Theme current = classicTheme();
    return current;
}

}  // namespace tmx
