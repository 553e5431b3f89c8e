// A client that stays on the sign-in screen for minutes before the guest button is pressed still
// signs in: before the login it sends nothing the server would count against a peer that has not
// signed in (the alive message is for signed-in sessions only), and after the login the alive
// message runs. The frames run on the manual clock, so the minutes pass at once.

#include <gtest/gtest.h>

#include "app/standins/StandInSignin.h"
#include "lobby/HomeView.h"
#include "tests/e2e/app/InProcessServerFixture.h"

namespace kolvar::app::testing {
namespace {

using SigninIdleE2ETest = InProcessServerFixture;

int Requests(server::GameServer& server, const std::string& cmd) {
    int count = 0;
    const auto journal = server.Journal({{"limit", 1000}});
    for (const auto& entry : journal["entries"])
        if (entry["dir"] == "in" && entry["cmd"] == cmd) ++count;
    return count;
}

TEST_F(SigninIdleE2ETest, GuestSignsInAfterMinutesOnTheSigninScreen) {
    server->Journal({{"on", true}});
    Build();
    ASSERT_TRUE(PumpUntil([&] { return Shown<LoginView>() != nullptr; })) << "no sign-in screen";
    // Three minutes of frames: the alive interval passes eighteen times.
    for (int i = 0; i < 180 * 4; ++i) loop.Tick(0.25);
    auto* guest = Shown<LoginView>()->GuestLoginButton.Get();
    ASSERT_TRUE(guest);
    guest->Press();
    ASSERT_TRUE(PumpUntil([&] { return Shown<lobby::HomeView>() != nullptr; })) << "no home screen";
    EXPECT_FALSE(logs.Contains("before signing in")) << "the server closed the session";
    EXPECT_FALSE(logs.Contains("before login, ignored"));
    // Signed in, the session is kept alive.
    const int before = Requests(*server, "$CT");
    for (int i = 0; i < 25 * 4; ++i) loop.Tick(0.25);
    ASSERT_TRUE(PumpUntil([&] { return Requests(*server, "$CT") > before; })) << "no alive message";
}

}  // namespace
}  // namespace kolvar::app::testing
