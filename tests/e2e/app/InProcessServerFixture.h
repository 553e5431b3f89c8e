#pragma once
// The client's scene and main context against the in-process local server: game socket, HTTP side
// with the configuration, the lobby's and sign-in handlers (and whatever a test installs more), the
// sign-in stores empty. Frames run on the manual clock; waits for the server are bounded in real
// time.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cardgame/KolvarBootstrap.h"
#include "framework/ViewManagerService.h"
#include "platform/base/Log.h"
#include "platform/engine/services/HttpClient.h"
#include "server/GameServer.h"
#include "server/lobby/LobbyExtensions.h"
#include "server/signin/SigninExtension.h"
#include "signin/IHttpFetch.h"
#include "signin/SigninPlatformConfig.h"
#include "signin/SigninStorage.h"
#include "tests/app/ClientFixture.h"

namespace kolvar::app::testing {

class InProcessServerFixture : public ClientFixture {
protected:
    // The scenario loaded before the areas are installed; empty: the default one.
    virtual server::Json Scenario() const { return server::Json::object(); }
    // More of the server's areas (the card table).
    virtual void MoreAreas(server::Zone&) {}

    void SetUp() override {
        auto options = server::ServerOptions::ForTests();
        options.controlEnabled = false;
        server = std::make_unique<server::GameServer>(options);
        ASSERT_EQ(server->Start(), "");
        if (!Scenario().empty()) {
            ASSERT_TRUE(server->LoadScenario({{"scenario", Scenario()}})["ok"]);
        }
        server->Run([this](server::Zone& zone) {
            server::InstallLobbyExtensions(zone);
            MoreAreas(zone);
        });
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
        // The card game's root goes with the client's.
        if (auto* game = scene.FindByName(cardgame::KolvarBootstrap::kObjectName))
            scene.Destroy(game);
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
    // A picture of the screen for people to look at, under the build's screenshots/e2e.
    void SavePicture(const std::string& name) {
        if (!renderer) return;
        const auto dir = std::filesystem::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "e2e";
        std::filesystem::create_directories(dir);
        const auto png = renderer->CapturePng();
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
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

}  // namespace kolvar::app::testing
