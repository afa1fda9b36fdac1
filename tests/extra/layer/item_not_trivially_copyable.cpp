// A list item must be trivially copyable: the list keeps a copy of its bytes.
#include <string>

#include <textmodes/modules/lists/layer.h>

struct Plain {
    int n;
    char tag[8];
};

void use() {
    tmx::DList<Plain> fine;
#ifdef COMPILE_FAIL
    tmx::SList<std::string> names;
#endif
}
