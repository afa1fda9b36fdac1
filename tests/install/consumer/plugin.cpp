// A plugin: a shared object that links the library and is loaded at run time.
// Its text reaches the code page's tables and the number texts.
#include <cstring>

#include <textmodes/modules/utility/utility.h>
#include <textmodes/platform/text/cp437.h>
#include <textmodes/platform/text/numtext.h>

extern "C" const char* plugin_text() {
    static char text[64];
    const ShortString numbers = pf::boolStr(InRangeU(1, 2, 3)) + ShortString(" $") + pf::hexStr(0xFFFF, 8);
    const std::string all = pf::toUtf8("\xC9\xCD\xBB ") + std::string(numbers.view());
    std::strncpy(text, all.c_str(), sizeof text - 1);
    return text;
}
