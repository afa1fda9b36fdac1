// An outside program using the library.
#include "modules/utility/utility.h"
#include "platform/numtext.h"
#include "platform/runtime.h"
#include "platform/textfile.h"
#include "platform/version.h"

#ifdef PACKAGE_VERSION
static_assert(pf::kVersionText == PACKAGE_VERSION, "the version header and the package version differ");
#endif

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    pf::TextFile out;
    pf::AssignStdOut(out);
    pf::Rewrite(out);
    pf::Write(out, pf::boolStr(InRangeU(0, 0xFFFFFFFF, 0xFFFFFFFF)));
    pf::Write(out, " ");
    pf::Write(out, pf::boolStr(InRangeS(0, -1, -1)));
    pf::WriteLn(out, ShortString(" $") + pf::hexStr(0xFFFF, 8));
    return 0;
}
