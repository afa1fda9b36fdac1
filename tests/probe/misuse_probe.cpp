// Misuse the library names: the terminal used before pf::startUp, and the
// library called from a second thread. Driven by tests/extra/library/misuse.py.
//     misuse_probe [start] screen   the screen kit (writeAt), pf::startUp first with "start"
//     misuse_probe [start] key      a key read (raw mode on a terminal)
//     misuse_probe thread heap      a tmx::LongStr made on a second thread after pf::startUp
//     misuse_probe thread screen    the screen kit from a second thread
//     misuse_probe thread key       a key read from a second thread
//     misuse_probe main heap|screen|key   the same on the thread that ran pf::startUp
// Each prints "done" on standard output when the call came back.
#include <cstdio>
#include <string_view>
#include <thread>

#include <textmodes/modules/longstring/layer.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/terminal/console.h>
#include <textmodes/platform/terminal/screen.h>

namespace {

void use(std::string_view what) {
    if (what == "heap") {
        tmx::LongStr s("some text");
    } else if (what == "screen") {
        pf::writeAt("the screen kit", 1, 1, 0x1E);
    } else if (what == "key") {
        pf::conReadKey();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string_view how = argv[1];
    std::string_view what = argc > 2 ? argv[2] : argv[1];
    if (how == "start" || how == "thread" || how == "main") pf::startUp(argc, argv);
    if (how == "thread") {
        std::thread other([what] { use(what); });
        other.join();
    } else {
        use(what);
    }
    std::printf("done\n");
    return 0;
}
