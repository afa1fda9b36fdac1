// Releasing a ring temporary does not compile; reading it and keeping it does.
#include <textmodes/modules/longstring/layer.h>

void use(tmx::LongStr& a) {
    tmx::Temp t = tmx::upcaseF(a);
    tmx::LongStr kept = tmx::keep(t);
    LongString h = nullptr;
    lsInit(h, 4);
    lsDispose(h);
#ifdef COMPILE_FAIL
    lsDispose(t);
#endif
}
