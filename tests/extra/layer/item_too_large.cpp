// A list item must fit in one heap block of 65521 bytes; that size itself is allowed.
#include <textmodes/modules/lists/layer.h>

struct Largest {
    char bytes[65521];
};
struct TooLarge {
    char bytes[65522];
};

void use() {
    tmx::DList<Largest> fine;
#ifdef COMPILE_FAIL
    tmx::DList<TooLarge> big;
#endif
}
