// Loads the plugin named on the command line and prints its text.
#include <dlfcn.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    void* plugin = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (plugin == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto text = reinterpret_cast<const char* (*)()>(dlsym(plugin, "plugin_text"));
    if (text == nullptr) return 1;
    std::printf("%s\n", text());
    return dlclose(plugin) == 0 ? 0 : 1;
}
