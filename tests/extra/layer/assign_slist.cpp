// A typed list moves and does not copy: copy assignment does not compile.
#include <utility>

#include <textmodes/modules/lists/layer.h>

void use() {
    tmx::SList<int> a, b;
    a.push(1);
    b = std::move(a);
#ifdef COMPILE_FAIL
    a = b;
#endif
}
