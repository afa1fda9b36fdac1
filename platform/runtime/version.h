// The version of the library, as numbers and as text. The build takes its
// version from the three numbers here.
#pragma once

#include <string_view>

#define TEXTMODES_VERSION_MAJOR 2
#define TEXTMODES_VERSION_MINOR 0
#define TEXTMODES_VERSION_PATCH 0

#define TEXTMODES_VERSION_TEXT_OF(n) #n
#define TEXTMODES_VERSION_TEXT_OF_NUMBER(n) TEXTMODES_VERSION_TEXT_OF(n)
// "2.0.0"
#define TEXTMODES_VERSION_TEXT                              \
    TEXTMODES_VERSION_TEXT_OF_NUMBER(TEXTMODES_VERSION_MAJOR) "." \
    TEXTMODES_VERSION_TEXT_OF_NUMBER(TEXTMODES_VERSION_MINOR) "." \
    TEXTMODES_VERSION_TEXT_OF_NUMBER(TEXTMODES_VERSION_PATCH)
// One number for #if tests: major * 10000 + minor * 100 + patch (20000 for 2.0.0).
#define TEXTMODES_VERSION \
    (TEXTMODES_VERSION_MAJOR * 10000 + TEXTMODES_VERSION_MINOR * 100 + TEXTMODES_VERSION_PATCH)

namespace pf {

inline constexpr int kVersionMajor = TEXTMODES_VERSION_MAJOR;
inline constexpr int kVersionMinor = TEXTMODES_VERSION_MINOR;
inline constexpr int kVersionPatch = TEXTMODES_VERSION_PATCH;
inline constexpr std::string_view kVersionText = TEXTMODES_VERSION_TEXT;

}  // namespace pf
