// The outside program's own modules/lists/lists.h (see platform/types.h).
#pragma once

inline constexpr int ownListsHeader = 2;
