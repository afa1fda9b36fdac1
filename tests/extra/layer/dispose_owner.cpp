// An owner releases its record itself: handing it to lsDispose does not compile.
#include <textmodes/modules/longstring/layer.h>

void use() {
    tmx::LongStr a("text");
    a.reset();
#ifdef COMPILE_FAIL
    lsDispose(a);
#endif
}
