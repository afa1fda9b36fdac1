/*
 * Holds a widget's defaults, no line to edit and not modal, and finds the letter of an Alt key.
 */
#include <textmodes/modules/widgets/widget.h>

namespace tmx {

Widget::~Widget() = default;

void Widget::layout(const Rect& area) { area_ = area; }

bool Widget::editing(EditRequest&) { return false; }

bool Widget::modal() const { return false; }

char altLetter(std::uint16_t key) {
    // Only a key with no character in its low byte can match.
    if ((key & 0xFF) != 0 || key == 0) return 0;
    auto scan = static_cast<std::uint8_t>(key >> 8);
    for (char c = 'a'; c <= 'z'; ++c)
        if (pf::scanCodeOf(static_cast<std::uint8_t>(c)) == scan) return c;
    return 0;
}

}  // namespace tmx
