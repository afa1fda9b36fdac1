// An outside program that opts out of the library's global names and has its
// own Complex, DateRec, RepAll and ShortString: the library is reached through
// namespace textmodes, and the program's names stay its own.
#define TEXTMODES_NO_GLOBAL_NAMES

#include <cstdio>
#include <string>

#include <textmodes/modules/complex/complex.h>
#include <textmodes/modules/dates/dates.h>
#include <textmodes/modules/longstring/layer.h>
#include <textmodes/modules/utility/utility.h>
#include <textmodes/platform/runtime/runtime.h>
#include <textmodes/platform/text/numtext.h>

struct Complex {
    double re, im;
};
struct DateRec {
    int day;
};
using ShortString = std::string;
int RepAll(const ShortString& text) { return static_cast<int>(text.size()); }

int main(int argc, char** argv) {
    pf::startUp(argc, argv);
    const Complex own{1.5, 2.5};
    const DateRec ownDate{31};
    const ShortString ownText = "own";

    const textmodes::Complex a{1, 2}, b{3, 4};
    const textmodes::ShortString sum = textmodes::cxRect2Str(textmodes::cxAdd(&a, &b), 0, 1);
    const textmodes::DateRec day{2000, 1, 1};
    const textmodes::ShortString replaced = textmodes::RepAllF("abcabc", "b", "X");
    const tmx::LongStr text("long");
    std::printf("%s %s JDN %d %s %u; own %g %d %d\n", std::string(sum.view()).c_str(),
                std::string(replaced.view()).c_str(), static_cast<int>(textmodes::Date2JDN(day)),
                std::string(pf::boolStr(textmodes::InRangeU(1, 2, 3)).view()).c_str(),
                static_cast<unsigned>(text.length()), own.re + own.im, ownDate.day, RepAll(ownText));
    return 0;
}
