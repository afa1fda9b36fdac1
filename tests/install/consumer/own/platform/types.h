// The outside program's own platform/types.h, on its include path before the
// library's folders: the library's headers never reach it.
#pragma once

inline constexpr int ownPlatformTypes = 1;
