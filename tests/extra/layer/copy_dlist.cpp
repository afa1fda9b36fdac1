// A typed list moves and does not copy: two headers never share nodes.
#include <utility>

#include <textmodes/modules/lists/layer.h>

void use() {
    tmx::DList<int> a;
    a.append(1);
    tmx::DList<int> moved(std::move(a));
#ifdef COMPILE_FAIL
    tmx::DList<int> copy(moved);
#endif
}
