// The switch list: set-up, reading in order, popping, release, and the
// system's switch character.
#include <textmodes/modules/cmdline/cmdline.h>
#include <textmodes/platform/runtime/os.h>

namespace textmodes {

dlList SwitchList;
bool FirstRead = true;

void clInit() {
    dlInit(SwitchList, sizeof(SwitchRec));
    FirstRead = true;
}

bool clGetNext(SwitchRec& Switch) {
    if (FirstRead) {
        FirstRead = false;  // even when the list is empty
        return dlGetFirst(SwitchList, &Switch);
    }
    return dlGetNext(SwitchList, &Switch);
}

bool clPop(SwitchRec& Switch) { return dlPop(SwitchList, &Switch); }

void clFree() { dlFree(SwitchList); }

char clSwitchChar() { return pf::switchChar(); }

}  // namespace textmodes
