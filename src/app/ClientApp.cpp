#include "app/ClientApp.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/ClientScene.h"
#include "app/LocalServerProcess.h"
#include "app/MainContext.h"
#include "framework/Platform.h"
#include "framework/ViewManagerService.h"
#include "framework/ViewSignals.h"
#include "platform/base/Log.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/RealClock.h"
#include "platform/engine/services/CredentialStore.h"
#include "platform/engine/services/DeviceFacts.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/IImageDecoder.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/render/Renderer.h"
#include "platform/standins/BrowserOpener.h"
#include "platform/standins/FacebookPlatform.h"
#include "platform/standins/PushMessaging.h"
#include "platform/tween/FrameTweens.h"
#include "platform/tween/TweenManager.h"
#include "signin/FirebaseManager.h"
#include "signin/IHttpFetch.h"
#include "signin/ILoginService.h"
#include "signin/SigninPlatformConfig.h"
#include "signin/SigninStorage.h"
#include "signin/SigninViews.h"

namespace kolvar::app {

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error) {
    CommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::optional<std::string>& out) {
            const size_t eq = a.find('=');
            if (eq != std::string::npos) {
                out = a.substr(eq + 1);
                return true;
            }
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto named = [&](const char* option) {
            return a == option || a.rfind(std::string(option) + "=", 0) == 0;
        };
        if (a == "--headless")
            line.headless = true;
        else if (a == "--exit-after-home")
            line.exitAfterHome = true;
        else if (named("--data-dir")) {
            if (!value(line.dataDir)) return std::nullopt;
        } else if (named("--config-url")) {
            if (!value(line.configUrl)) return std::nullopt;
        } else if (named("--screenshots")) {
            if (!value(line.screenshots)) return std::nullopt;
        } else if (named("--resources")) {
            if (!value(line.resources)) return std::nullopt;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return line;
}

bool RunsHeadless(const CommandLine& line, const engine::EnvironmentLookup& env) {
    return line.headless || (!env("DISPLAY") && !env("WAYLAND_DISPLAY"));
}

std::string ScreenshotName(int index, const std::string& typeName) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", index);
    return std::string(number) + "-" + typeName + ".png";
}

namespace {
std::atomic<bool> interrupted{false};
void OnSignal(int) {
    interrupted = true;
}

// Frames between a view's creation and its screenshot: its fade-in is over by then.
constexpr int kScreenshotDelayFrames = 40;

// kolvar-server sits beside the running executable.
std::filesystem::path ServerProgram(char* const* argv, int argc) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argc > 0) self = std::filesystem::absolute(argv[0], ec);
    return self.parent_path() / "kolvar-server";
}

// The configuration address: the one given, else the local server child's (started here; none
// when it cannot start, so the splash shows its connection problem).
std::string ConfigurationAddress(const CommandLine& line, const std::filesystem::path& dataFolder,
                                 LocalServerProcess& server, char* const* argv, int argc) {
    if (line.configUrl) return *line.configUrl;
    const auto program = ServerProgram(argv, argc);
    if (!server.Start(program.string(), LocalServerProcess::ServerArguments(dataFolder.string()))) {
        base::Log::Error("kolvar: the local game server did not start (", program.string(), ")");
        return {};
    }
    base::Log::Info("kolvar: local game server ready at ", server.ConfigUrl());
    return server.ConfigUrl();
}

// Non-owning handles for the services that live on RunClient's stack.
template <typename T>
std::shared_ptr<T> Borrowed(T& value) {
    return std::shared_ptr<T>(&value, [](T*) {});
}
}  // namespace

int RunClient(const CommandLine& line, char* const* argv, int argc) {
    const auto dataFolder = engine::ResolveDataFolder(line.dataDir);
    if (!dataFolder) {
        std::fprintf(stderr, "kolvar: no usable data folder\n");
        return 1;
    }
    const bool headless = RunsHeadless(line);
    if (line.resources)
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(*line.resources));
    else
        engine::ResourceLocator::SetDefault(
            engine::ResourceLocator::FromCommandLine({argv, static_cast<size_t>(argc)}));
    const std::filesystem::path shots =
        line.screenshots ? std::filesystem::path(*line.screenshots) : *dataFolder / "screenshots";
    if (headless) {
        std::error_code ec;
        std::filesystem::create_directories(shots, ec);
    }

    engine::Scene scene;
    auto clock = std::make_shared<engine::RealClock>();
    engine::FrameLoop loop(scene, clock);
    render::RendererOptions options;
    options.headless = headless;
    auto renderer =
        render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(), options);
    if (!renderer) {
        std::fprintf(stderr, "kolvar: the renderer could not start\n");
        return 1;
    }
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens(loop, tweens);
    engine::EventSystem events(scene);
    events.Attach(loop);
    engine::PreferenceStore preferences(*dataFolder);
    loop.AddHook(
        engine::FramePhase::EndOfFrame, [&](const engine::FrameInfo&) { preferences.Flush(); },
        engine::FrameLoop::kFlushOrder);
    engine::DeviceFacts device(*dataFolder);
    device.SetScreenSize(renderer->ScreenWidth(), renderer->ScreenHeight());
    standins::DesktopBrowserOpener browser;
    LocalServerProcess server;
    const std::string configUrl = ConfigurationAddress(line, *dataFolder, server, argv, argc);

    // What sign-in takes from the program: its settings, the device stores and the HTTP client.
    auto http = std::make_shared<engine::HttpClient>();
    auto credentials = std::make_shared<engine::CredentialStore>(*dataFolder);
    auto settings = std::make_shared<signin::SigninSettings>();
    settings->ConfigURL = configUrl;
#ifdef NDEBUG
    // The development configuration and login exist only in development builds.
    settings->UseCustomConfig = false;
    settings->UseCustomLogin = false;
#endif
    signin::SigninPlatformConfig::Settings = settings;
    signin::SigninPlatformConfig::Storage =
        std::make_shared<signin::SigninStorage>(Borrowed(preferences), credentials);
    signin::SigninPlatformConfig::Http = std::make_shared<signin::HttpFetch>(http);
    signin::SigninPlatformConfig::Facebook = std::make_shared<standins::FacebookStandIn>();
    auto push = std::make_shared<standins::PushMessagingStandIn>();
    auto firebase = std::make_unique<signin::FirebaseManager>(push, Borrowed(tweens));

    auto& platform = framework::Platform::Current();
    platform.tweens = &tweens;
    platform.preferences = &preferences;
    platform.device = &device;
    platform.clock = clock.get();
    platform.browser = &browser;
    platform.makeAudioSource = [&renderer] { return renderer->CreateAudioSource(); };

    // Each opened view: its name on standard output and, headless, a screenshot once it settled.
    struct Pending {
        int64_t frame;
        std::string name;
        const engine::View* view;
    };
    std::vector<Pending> pending;
    int shotIndex = 0;
    bool homeShown = false;
    bool exitNow = false;
    framework::ViewRef loginView;
    std::shared_ptr<signin::ILoginService> login;
    RegisterClientComponents();
    Context::OnBound = [&](inject::InjectionBinder& injection) {
        login = injection.Get<signin::ILoginService>();
        // The profile pictures decode with the renderer's codec.
        if (!injection.HasBinding<engine::IImageDecoder>())
            injection.BindValue<engine::IImageDecoder>(
                Borrowed<engine::IImageDecoder>(renderer->Codec()), inject::Sharing::Shared);
        auto created = injection.Get<framework::ViewCreatedSignal>();
        if (created)
            created->AddListener([&](const framework::ViewRef& view) {
                if (!view) return;
                const std::string name = framework::ViewTypeName(typeid(*view.Get()));
                std::printf("view %s\n", name.c_str());
                std::fflush(stdout);
                if (headless)
                    pending.push_back(
                        {scene.GetTime().FrameCount() + kScreenshotDelayFrames, name, view.Get()});
                if (name == "HomeView") homeShown = true;
                if (name == "LoginView") loginView = view;
            });
        // A view that goes before its picture was due (the splash, once the configuration and the
        // connection are quick) gets it now, while it is still on the screen.
        auto destroyed = injection.Get<framework::ViewDestroyedSignal>();
        if (destroyed && headless)
            destroyed->AddListener([&](const framework::ViewRef& view) {
                for (auto it = pending.begin(); it != pending.end(); ++it)
                    if (it->view == view.Get()) {
                        renderer->SaveScreenshot(shots / ScreenshotName(++shotIndex, it->name));
                        pending.erase(it);
                        return;
                    }
            });
    };
    loop.AddHook(
        engine::FramePhase::EndOfFrame,
        [&](const engine::FrameInfo& info) {
            // The due pictures leave the list first: what they trigger may open or close views.
            std::vector<Pending> due;
            for (auto it = pending.begin(); it != pending.end();) {
                if (info.frame < it->frame) {
                    ++it;
                    continue;
                }
                due.push_back(*it);
                it = pending.erase(it);
            }
            bool pressGuest = false;
            for (const auto& p : due) {
                renderer->SaveScreenshot(shots / ScreenshotName(++shotIndex, p.name));
                if (p.name == "HomeView" && line.exitAfterHome) exitNow = true;
                // Nobody is there to tap in a headless run to the home screen: with no stored road
                // to sign in by itself, the sign-in screen's guest button is pressed once it shows.
                if (p.name == "LoginView" && line.exitAfterHome &&
                    !(login && login->HasLoginInfo()))
                    pressGuest = true;
            }
            if (pressGuest)
                if (auto* view = dynamic_cast<signin::LoginView*>(loginView.Get()))
                    if (auto* guest = view->GuestLoginButton.Get()) {
                        base::Log::Info("kolvar: headless run, signing in as a guest");
                        guest->Press();
                    }
        },
        engine::FrameLoop::kDrawOrder + 50);

    BuildClientScene(scene);
    firebase->Start();

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    const auto frame = std::chrono::microseconds(1000000 / 60);
    auto next = std::chrono::steady_clock::now();
    while (!interrupted && !exitNow) {
        loop.Tick();
        if (!headless && renderer->QuitRequested()) break;
        if (!headless && homeShown && line.exitAfterHome) break;
        next += frame;
        std::this_thread::sleep_until(next);
        if (std::chrono::steady_clock::now() > next + frame * 10)
            next = std::chrono::steady_clock::now();
    }
    // Views opened just before the end still get their picture.
    for (const auto& p : pending)
        renderer->SaveScreenshot(shots / ScreenshotName(++shotIndex, p.name));
    pending.clear();
    scene.Quit();
    // The root object (and the audio source the renderer made) goes before the renderer does.
    if (auto* root = scene.FindByName(framework::Bootstrap::kObjectName)) scene.Destroy(root);
    login.reset();
    firebase.reset();
    preferences.Save();
    server.Stop();
    signin::SigninPlatformConfig::Storage.reset();
    signin::SigninPlatformConfig::Http.reset();
    signin::SigninPlatformConfig::Settings = std::make_shared<signin::SigninSettings>();
    Context::OnBound = nullptr;
    platform = framework::Platform{};
    return 0;
}

}  // namespace kolvar::app
