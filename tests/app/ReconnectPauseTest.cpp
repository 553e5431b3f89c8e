#include <gtest/gtest.h>

#include "app/ConnectionLossScreens.h"

namespace kolvar::app::testing {
namespace {

TEST(ReconnectPauseTest, GrowsWhileConnectionsKeepFailingAndResetsAfterOneLasted) {
    struct Step {
        double lostAfter;  // seconds after the previous reconnection
        double pause;
    };
    const Step steps[] = {
        {0, 0},    // the first loss reconnects at once
        {0.5, 1},  // lost again soon after: a pause, doubling...
        {0.5, 2},  {0.5, 4}, {0.5, 8}, {0.5, 16}, {0.5, 30},  // ...up to the cap
        {0.5, 30}, {59, 30},                                  // still within the settling time
        {60, 0},  // a connection that lasted: at once again
        {1, 1},
    };
    ReconnectPause pause;
    double now = 100, reconnected = 100;
    for (size_t i = 0; i < std::size(steps); ++i) {
        now = reconnected + steps[i].lostAfter;
        const double got = pause.Next(now);
        EXPECT_DOUBLE_EQ(got, steps[i].pause) << "step " << i;
        reconnected = now + got;
    }
}

}  // namespace
}  // namespace kolvar::app::testing
