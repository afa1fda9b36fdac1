// An outside program using the library.
#include <textmodes/modules/utility/utility.h>
#include <textmodes/platform/files/textfile.h>
#include <textmodes/platform/runtime/heap.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/runtime/version.h>
#include <textmodes/platform/text/numtext.h>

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
    pf::Write(out, ShortString(" $") + pf::hexStr(0xFFFF, 8));
    // Only the start-up steps of the modules it includes ran: nothing was
    // taken from the heap (the complex module's step would take its records).
    pf::Write(out, " ");
    pf::WriteLn(out, pf::boolStr(pf::heapMemAvail() == pf::heapSize()));
    return 0;
}
