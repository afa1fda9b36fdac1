// The outside program's own types.h (see platform/types.h).
#pragma once

inline constexpr int ownTypes = 4;
