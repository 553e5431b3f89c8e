#pragma once
// Stand-ins for the table screen subsystem until it is built.

#include "app/standins/StandInMacros.h"

namespace kolvar::app {

KOLVAR_STANDIN_VIEW(LagView)
KOLVAR_STANDIN_VIEW(VSView)
KOLVAR_STANDIN_VIEW(DoubleView)
KOLVAR_STANDIN_VIEW(BreakView)
KOLVAR_STANDIN_VIEW(PotBrokenView)
KOLVAR_STANDIN_VIEW(SharePotBrokenView)
KOLVAR_STANDIN_VIEW(ScoreboardView)
KOLVAR_STANDIN_COMMAND(ShowScoreboardCommand)

}  // namespace kolvar::app
