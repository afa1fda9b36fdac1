#include "modules/utility/utility.h"

#include "platform/bytefile.h"
#include "platform/clock.h"
#include "platform/numtext.h"

ShortString UniqueFileName(ShortString Prefix, bool AddExt) {
    pf::ClockTime t = pf::getTime();
    std::uint32_t n = static_cast<std::uint32_t>(t.second * 256 + t.hundredths) << 16 |
                      static_cast<std::uint32_t>(t.hour * 256 + t.minute);
    ShortString name;
    do {
        ++n;  // wraps modulo 2^32
        name = Prefix;
        name += pf::hexStr(n, 8);
        if (AddExt) name += ".$$$";
    } while (pf::nameTaken(name.view()));  // anything but a directory counts as taken
    return name;
}
