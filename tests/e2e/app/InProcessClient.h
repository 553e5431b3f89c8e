#pragma once
// The client's scene and main context against the in-process local server: game socket, HTTP side
// with the configuration, the lobby's and sign-in handlers (and whatever a caller installs more),
// the sign-in stores empty. Frames run on the manual clock; waits for the server are bounded in
// real time. Free of the test framework: the end-to-end tests and the benchmarks share it.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "cardgame/KolvarBootstrap.h"
#include "framework/ViewManagerService.h"
#include "platform/engine/services/HttpClient.h"
#include "server/GameServer.h"
#include "server/lobby/LobbyExtensions.h"
#include "server/signin/SigninExtension.h"
#include "signin/IHttpFetch.h"
#include "signin/SigninPlatformConfig.h"
#include "signin/SigninStorage.h"
#include "tests/app/HeadlessClient.h"

namespace kolvar::app::testing {

class InProcessClient : public HeadlessClient {
public:
    // The screens show their source texts, which the tests read.
    InProcessClient() { language = framework::SOManager::TarvelinLanguage::Turkish; }

    // The scenario loaded before the areas are installed; empty: the default one.
    virtual server::Json Scenario() const { return server::Json::object(); }
    // More of the server's areas (the card table).
    virtual void MoreAreas(server::Zone&) {}

    // The server, the client's platform and the sign-in settings; what failed, or empty.
    std::string Start(const char* resources) {
        auto options = server::ServerOptions::ForTests();
        options.controlEnabled = false;
        server = std::make_unique<server::GameServer>(options);
        if (auto error = server->Start(); !error.empty()) return "server: " + error;
        if (!Scenario().empty() && !server->LoadScenario({{"scenario", Scenario()}})["ok"])
            return "the scenario did not load";
        server->Run([this](server::Zone& zone) {
            server::InstallLobbyExtensions(zone);
            MoreAreas(zone);
        });
        signinHandlers = server::InstallSigninHandlers(*server);
        if (!StartClient(resources)) return "no renderer";
        auto settings = std::make_shared<signin::SigninSettings>();
        settings->ConfigURL =
            "http://127.0.0.1:" + std::to_string(server->HttpPort()) + "/config.json";
        signin::SigninPlatformConfig::Settings = settings;
        storage = std::make_shared<signin::SigninStorage>(
            std::make_shared<engine::PreferenceStore>(), nullptr);
        signin::SigninPlatformConfig::Storage = storage;
        signin::SigninPlatformConfig::Http =
            std::make_shared<signin::HttpFetch>(std::make_shared<engine::HttpClient>());
        return "";
    }
    void Stop() {
        // The card game's root goes with the client's.
        if (auto* game = scene.FindByName(cardgame::KolvarBootstrap::kObjectName))
            scene.Destroy(game);
        StopClient();
        signin::SigninPlatformConfig::Settings = std::make_shared<signin::SigninSettings>();
        signin::SigninPlatformConfig::Storage.reset();
        signin::SigninPlatformConfig::Http.reset();
        if (server) server->Stop();
    }
    // Tears the client down (its socket goes with it) and builds it again on the same stores, in
    // the same process, as a person closing and opening the application does.
    void RestartTheClient() {
        if (auto* game = scene.FindByName(cardgame::KolvarBootstrap::kObjectName))
            scene.Destroy(game);
        if (auto* root = scene.FindByName(framework::Bootstrap::kObjectName)) scene.Destroy(root);
        bootstrap = nullptr;
        loop.AdvanceFrames(2);
        inject::Context::ResetRootForTests();
        StartupTrace::Entries().clear();
        Build();
    }
    // One frame of the client; PumpUntil runs them.
    virtual void Frame() { loop.Tick(1.0 / 60); }
    template <typename Condition>
    bool PumpUntil(Condition condition,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frame();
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

    std::unique_ptr<server::GameServer> server;
    std::shared_ptr<server::SigninExtension> signinHandlers;
    std::shared_ptr<signin::SigninStorage> storage;
};

}  // namespace kolvar::app::testing
