#pragma once
// Stand-ins for the lobby subsystem until it is built.

#include <cstdint>
#include <string>

#include "app/standins/StandInMacros.h"

namespace kolvar::app {

KOLVAR_STANDIN_VIEW(LeaderboardView)
KOLVAR_STANDIN_VIEW(LeaderboardListItemView)

}  // namespace kolvar::app
