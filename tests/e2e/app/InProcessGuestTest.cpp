// The client's scene and main context against the in-process local server (game socket, HTTP
// side with the configuration, lobby and sign-in handlers): from empty stores the splash loads the
// configuration, connects, the sign-in screen's guest button signs in a new guest and the home
// screen opens. Frames run on the manual clock; waits for the server are bounded in real time.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ClientFixture.h"
#include "app/standins/SplashView.h"
#include "app/standins/StandInLobby.h"
#include "app/standins/StandInSignin.h"
#include "connection/ConnectionRegistry.h"
#include "framework/ViewManagerService.h"
#include "platform/base/Log.h"
#include "platform/engine/services/HttpClient.h"
#include "server/GameServer.h"
#include "server/lobby/LobbyExtensions.h"
#include "server/signin/SigninExtension.h"
#include "signin/IHttpFetch.h"
#include "signin/SigninKeys.h"
#include "signin/SigninPlatformConfig.h"
#include "signin/SigninStorage.h"

namespace kolvar::app::testing {
namespace {

class InProcessGuestTest : public ClientFixture {
protected:
    void SetUp() override {
        auto options = server::ServerOptions::ForTests();
        options.controlEnabled = false;
        server = std::make_unique<server::GameServer>(options);
        ASSERT_EQ(server->Start(), "");
        server->Run([](server::Zone& zone) { server::InstallLobbyExtensions(zone); });
        signinHandlers = server::InstallSigninHandlers(*server);
        ClientFixture::SetUp();
        auto settings = std::make_shared<signin::SigninSettings>();
        settings->ConfigURL =
            "http://127.0.0.1:" + std::to_string(server->HttpPort()) + "/config.json";
        signin::SigninPlatformConfig::Settings = settings;
        storage = std::make_shared<signin::SigninStorage>(
            std::make_shared<engine::PreferenceStore>(), nullptr);
        signin::SigninPlatformConfig::Storage = storage;
        signin::SigninPlatformConfig::Http =
            std::make_shared<signin::HttpFetch>(std::make_shared<engine::HttpClient>());
    }
    void TearDown() override {
        ClientFixture::TearDown();
        signin::SigninPlatformConfig::Settings = std::make_shared<signin::SigninSettings>();
        signin::SigninPlatformConfig::Storage.reset();
        signin::SigninPlatformConfig::Http.reset();
        server->Stop();
    }
    template <typename Condition>
    bool PumpUntil(Condition condition,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            loop.Tick(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    template <typename T>
    T* Shown() {
        auto views = Get<framework::IViewManagerService>();
        return views ? views->GetOnly<T>() : nullptr;
    }

    base::LogCapture logs;
    std::unique_ptr<server::GameServer> server;
    std::shared_ptr<server::SigninExtension> signinHandlers;
    std::shared_ptr<signin::SigninStorage> storage;
};

TEST_F(InProcessGuestTest, NewGuestReachesTheHomeScreen) {
    Build();
    ASSERT_TRUE(Shown<SplashView>());
    ASSERT_TRUE(PumpUntil([&] { return Shown<LoginView>() != nullptr; })) << "no sign-in screen";
    // Empty stores: nothing signs in by itself.
    EXPECT_FALSE(storage->HasKey(signin::keys::kLoginType));
    loop.AdvanceFrames(60);
    EXPECT_FALSE(Shown<HomeView>());
    auto* guest = Shown<LoginView>()->GuestLoginButton.Get();
    ASSERT_TRUE(guest);
    guest->Press();
    ASSERT_TRUE(PumpUntil([&] { return Shown<HomeView>() != nullptr; })) << "no home screen";
    auto smartFox = connection::ConnectionRegistry::SmartFoxService.lock();
    ASSERT_TRUE(smartFox && smartFox->Me());
    // The road and the server's guest name are stored for the next start.
    EXPECT_EQ(storage->GetString(signin::keys::kLoginType), "guest");
    EXPECT_FALSE(storage->GetString(signin::keys::kLoginGuest).empty());
    EXPECT_FALSE(Shown<SplashView>());
}

}  // namespace
}  // namespace kolvar::app::testing
