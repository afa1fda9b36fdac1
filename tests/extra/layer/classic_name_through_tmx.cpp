// The layer names only its own: a classic routine is not reachable as tmx::,
// whichever layer headers are included; the classic name itself is.
#include <textmodes/modules/cmdline/layer.h>
#include <textmodes/modules/complex/layer.h>
#include <textmodes/modules/lists/layer.h>
#include <textmodes/modules/longstring/layer.h>

void use() {
    LongString s = nullptr;
    lsInit(s, 10);
    lsDispose(s);
#ifdef COMPILE_FAIL
    tmx::lsInit(s, 10);
#endif
}
