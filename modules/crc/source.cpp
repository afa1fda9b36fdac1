// The source file of CrcCalc and CrcCopy while it is open: its attribute set
// saved and cleared, put back on every way out.
#include <textmodes/platform/files/ioresult.h>
#include <textmodes/platform/runtime/cleanup.h>
#include <textmodes/platform/runtime/runtime.h>
#include "private/crc_internal.h"

namespace textmodes {

namespace crci {
namespace {

CrcSource* openSource = nullptr;  // the source whose attributes are to be put back
// While clearing the attributes changed the source's permission bits: the
// bits it had, put back from the exit path's fixed table on a way out that
// does not pass here (a signal, an exit from elsewhere).
pf::CleanupSlot modeSlot = -1;

// Puts the open source's attributes back; a failure here is not reported.
void restoreAttributes() {
    if (!openSource) return;
    CrcSource& src = *openSource;
    openSource = nullptr;
    if (!src.cleared) return;  // clearing changed nothing, so putting back has nothing to do
    pf::IoCheckOff off;
    pf::SetFAttr(src.file, src.savedAttr);
    pf::ioResult();
    pf::cleanupForget(modeSlot);
    modeSlot = -1;
}

// Clears the attributes, with the bits they stand for entered in the exit
// table first, so that no moment exists in which a signal would leave the
// source with wider permissions than it had. When clearing changed nothing
// the entry goes again.
void clearAttributes(CrcSource& src) {
    unsigned before = 0, after = 0;
    const bool known = pf::fileModeBits(src.file, before);
    if (known) modeSlot = pf::cleanupRestoreMode(src.file.name, before);
    pf::SetFAttr(src.file, 0);
    pf::ioResult();  // a failure to clear them is of no consequence
    if (modeSlot >= 0 && pf::fileModeBits(src.file, after) && after == before) {
        pf::cleanupForget(modeSlot);
        modeSlot = -1;
    }
}

}  // namespace

void crcCheckIo(pf::CallSite where) {
    if (int code = pf::ioResult()) {
        restoreAttributes();
        pf::runError(code, where);
    }
}

void crcOpenSource(CrcSource& src, const ShortString& name, pf::CallSite where) {
    crcCheckIo(where);  // a result the caller left pending is fatal here, before anything is touched
    pf::IoCheckOff off;
    pf::Assign(src.file, name.view());
    // Clearing the attributes only ever gives back write bits that this
    // program itself removed (bytefile.h). Unless it did so here, clearing
    // and putting back change nothing: the open alone, with its one fstat,
    // tells the attributes.
    src.cleared = pf::ClearingFAttrChangesMode(src.file);
    if (src.cleared) {
        src.savedAttr = pf::GetFAttr(src.file);
        if (pf::ioResult() != 0) src.savedAttr = 0;
        openSource = &src;
        clearAttributes(src);
    }
    pf::Reset(src.file);
    crcCheckIo(where);
    if (!src.cleared) {
        src.savedAttr = pf::OpenFAttr(src.file);
        openSource = &src;
    }
}

std::uint16_t crcReadBlock(CrcSource& src, pf::CallSite where) {
    pf::IoCheckOff off;
    std::size_t got = 0;
    pf::BlockRead(src.file, CrcBuffer.data(), CrcBuffer.size(), &got);
    crcCheckIo(where);
    return static_cast<std::uint16_t>(got);
}

void crcCloseSource(CrcSource& src, pf::CallSite where) {
    {
        pf::IoCheckOff off;
        pf::Close(src.file);
        crcCheckIo(where);
    }
    restoreAttributes();
}

}  // namespace crci

}  // namespace textmodes
