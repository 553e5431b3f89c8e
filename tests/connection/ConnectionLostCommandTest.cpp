/*
 * Checks that a lost connection destroys the views while the event is still being handled and
 * shows the splash once, a short delay later. A recorder bound through MoreBindings stands in for
 * the screens, so its call list gives the order and number of calls.
 */
#include <gtest/gtest.h>

#include "ConnectionFixture.h"
#include "connection/IConnectionLossScreens.h"

namespace kolvar::connection::test {
namespace {

struct RecordingScreens : IConnectionLossScreens {
    std::vector<std::string> calls;
    void DestroyAllViews() override { calls.push_back("destroy all"); }
    void ShowSplash() override { calls.push_back("splash"); }
};

struct ConnectionLoss : ConnectionFixture {
    std::shared_ptr<RecordingScreens> screens = std::make_shared<RecordingScreens>();
    void MoreBindings(inject::CommandBinder&, inject::InjectionBinder& injection) override {
        injection.BindValue<IConnectionLossScreens>(screens, inject::Sharing::Shared);
    }
};

TEST_F(ConnectionLoss, ScreensGoAtOnceAndOneSplashComesAfterTheFramePlusATenth) {
    loop.Tick(1.0 / 60);
    for (const char* reason : {"manual", "kick"}) {  // the reason does not change the road
        screens->calls.clear();
        service->HandleEvent(
            gameserver::MakeEvent(gameserver::EventType::kConnectionLost, {{"reason", reason}}));
        EXPECT_EQ(screens->calls, (std::vector<std::string>{"destroy all"}));
        // At 0.05 seconds the splash is still due; at 0.15 the tenth of a second plus a frame has
        // passed.
        loop.Advance(0.05);
        EXPECT_EQ(screens->calls.size(), 1u);
        loop.Advance(0.1);
        EXPECT_EQ(screens->calls, (std::vector<std::string>{"destroy all", "splash"}));
        // A further second shows that no second splash follows and no command stays retained.
        loop.Advance(1);
        EXPECT_EQ(screens->calls.size(), 2u);
        EXPECT_EQ(context->Commands().RetainedCount(), 0u);
    }
}

}  // namespace
}  // namespace kolvar::connection::test
