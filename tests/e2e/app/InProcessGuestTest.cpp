// The client's scene and main context against the in-process local server (game socket, HTTP
// side with the configuration, lobby and sign-in handlers): from empty stores the splash loads the
// configuration, connects, the sign-in screen's guest button signs in a new guest and the home
// screen opens. Frames run on the manual clock; waits for the server are bounded in real time.

#include <gtest/gtest.h>

#include "app/standins/SplashView.h"
#include "app/standins/StandInSignin.h"
#include "connection/ConnectionRegistry.h"
#include "lobby/HomeView.h"
#include "signin/SigninKeys.h"
#include "tests/e2e/app/InProcessServerFixture.h"

namespace kolvar::app::testing {
namespace {

using InProcessGuestTest = InProcessServerFixture;

TEST_F(InProcessGuestTest, NewGuestReachesTheHomeScreen) {
    Build();
    ASSERT_TRUE(Shown<SplashView>());
    ASSERT_TRUE(PumpUntil([&] { return Shown<LoginView>() != nullptr; })) << "no sign-in screen";
    // Empty stores: nothing signs in by itself.
    EXPECT_FALSE(storage->HasKey(signin::keys::kLoginType));
    loop.AdvanceFrames(60);
    EXPECT_FALSE(Shown<lobby::HomeView>());
    auto* guest = Shown<LoginView>()->GuestLoginButton.Get();
    ASSERT_TRUE(guest);
    guest->Press();
    ASSERT_TRUE(PumpUntil([&] { return Shown<lobby::HomeView>() != nullptr; })) << "no home screen";
    auto smartFox = connection::ConnectionRegistry::SmartFoxService.lock();
    ASSERT_TRUE(smartFox && smartFox->Me());
    // The road and the server's guest name are stored for the next start.
    EXPECT_EQ(storage->GetString(signin::keys::kLoginType), "guest");
    EXPECT_FALSE(storage->GetString(signin::keys::kLoginGuest).empty());
    EXPECT_FALSE(Shown<SplashView>());
}

}  // namespace
}  // namespace kolvar::app::testing
