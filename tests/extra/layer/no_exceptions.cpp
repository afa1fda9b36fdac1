// The layer in a program built without exceptions and run-time type
// information: the ordered insertion and the owners work as elsewhere.
#include <cstdio>

#include <textmodes/modules/lists/layer.h>
#include <textmodes/modules/longstring/layer.h>
#include <textmodes/platform/runtime/runtime.h>

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    tmx::DList<int> list;
    for (int k : {30, 10, 25, 20}) list.insertSorted(k, [](int a, int b) { return a <= b; });
    for (int k : list) std::printf("%d ", k);
    tmx::LongStr none;
    tmx::LongStr text("abc");
    std::printf("%u %u\n", static_cast<unsigned>(none.capacity()), static_cast<unsigned>(text.length()));
    return 0;
}
