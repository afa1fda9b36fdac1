#include <textmodes/modules/utility/utility.h>

#include <textmodes/platform/files/fileid.h>
#include <textmodes/platform/runtime/clock.h>
#include <textmodes/platform/text/numtext.h>

namespace textmodes {

ShortString UniqueFileName(ShortString Prefix, bool AddExt) {
    pf::ClockTime t = pf::getTime();
    std::uint32_t n = static_cast<std::uint32_t>(t.second * 256 + t.hundredths) << 16 |
                      static_cast<std::uint32_t>(t.hour * 256 + t.minute);
    // The digits and the extension always fit: a prefix too long for them is cut.
    const std::size_t tail = 8 + (AddExt ? 4 : 0);
    const ShortString prefix(Prefix.view().substr(0, ShortString::Capacity - tail));
    ShortString name;
    // Every counter value is a different name, so after 2^32 tries every name
    // has been tried; the last one is then the answer.
    std::uint32_t tries = 0;
    do {
        ++n;  // wraps modulo 2^32
        name = prefix;
        name += pf::hexStr(n, 8);
        if (AddExt) name += ".$$$";
    } while (pf::nameTakenByFile(name.view()) && ++tries != 0);
    return name;
}

}  // namespace textmodes
