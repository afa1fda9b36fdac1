// The source file of CrcCalc and CrcCopy while it is open: its attribute set
// saved and cleared, put back on every way out.
#include "modules/crc/private/crc_internal.h"
#include "platform/ioresult.h"
#include "platform/runtime.h"

namespace {

CrcSource* openSource = nullptr;  // the source whose attributes are to be put back

// Puts the open source's attributes back; a failure here is not reported.
void restoreAttributes() {
    if (!openSource) return;
    CrcSource& src = *openSource;
    openSource = nullptr;
    pf::IoCheckOff off;
    pf::SetFAttr(src.file, src.savedAttr);
    pf::ioResult();
}

}  // namespace

void crcCheckIo(pf::CallSite where) {
    if (int code = pf::ioResult()) {
        restoreAttributes();
        pf::runError(code, where);
    }
}

void crcOpenSource(CrcSource& src, const ShortString& name, pf::CallSite where) {
    // Also on a signal or any other way out while the source is open.
    static const bool registered = (pf::onExit(restoreAttributes), true);
    (void)registered;
    crcCheckIo(where);  // a result the caller left pending is fatal here, before anything is touched
    pf::IoCheckOff off;
    pf::Assign(src.file, name.view());
    src.savedAttr = pf::GetFAttr(src.file);
    if (pf::ioResult() != 0) src.savedAttr = 0;
    openSource = &src;
    pf::SetFAttr(src.file, 0);
    pf::ioResult();  // a failure to clear them is of no consequence
    pf::Reset(src.file);
    crcCheckIo(where);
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
