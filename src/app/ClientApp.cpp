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
#include "app/ScreenshotWriter.h"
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
#include "signin/SplashViewMediator.h"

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
        else if (a == "--all-screenshots")
            line.allScreenshots = true;
        else if (a == "--help" || a == "-h")
            line.help = true;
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

std::string Usage() {
    return "usage: kolvar [--headless] [--data-dir DIR] [--config-url URL] [--screenshots DIR]\n"
           "              [--resources DIR] [--exit-after-home] [--all-screenshots] [--help]\n"
           "\n"
           "  --headless         no window; prints \"view <TypeName>\" for each view opened and\n"
           "                     saves a picture of it (automatic without a display)\n"
           "  --data-dir DIR     the data folder (else $KOLVAR_DATA_DIR, $XDG_DATA_HOME/kolvar,\n"
           "                     $HOME/.local/share/kolvar)\n"
           "  --config-url URL   the configuration address; no local game server is started\n"
           "  --screenshots DIR  where headless pictures go (default <data folder>/screenshots)\n"
           "  --resources DIR    the resources (default beside the executable)\n"
           "  --exit-after-home  exit 0 once the home screen shows; 3 when the game server\n"
           "                     cannot be reached\n"
           "  --all-screenshots  a picture of every view that opens, not one for each type\n"
           "  --help             this text\n";
}

bool RunsHeadless(const CommandLine& line, const engine::EnvironmentLookup& env) {
    return line.headless || (!env("DISPLAY") && !env("WAYLAND_DISPLAY"));
}

namespace {
std::atomic<bool> interrupted{false};
void OnSignal(int) {
    interrupted = true;
}

// Frames between a view's creation and its screenshot, so that what it loads or animates at
// its start is on the picture.
constexpr int kScreenshotDelayFrames = 40;
// A headless run to home presses the retry of the connection problem screen this often before
// it gives up.
constexpr int kHeadlessRetries = 3;
// Every this many frames the local server child is checked for an end of its own.
constexpr int64_t kServerPollFrames = 30;

// kolvar-server sits beside the running executable.
std::filesystem::path ServerProgram(char* const* argv, int argc) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argc > 0) self = std::filesystem::absolute(argv[0], ec);
    return self.parent_path() / "kolvar-server";
}

// The configuration address: the one given, else the local server child's (spawned at the start
// and ready by now; none when it cannot start, so the splash shows its connection problem).
std::string ConfigurationAddress(const CommandLine& line, LocalServerProcess& server) {
    if (line.configUrl) return *line.configUrl;
    if (!server.AwaitReady()) {
        base::Log::Error("kolvar: the local game server did not start: ", server.Failure());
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
        return kExitNoStart;
    }
    // The local server starts while the renderer and the stores do.
    LocalServerProcess server;
    const bool ownServer = !line.configUrl;
    if (ownServer)
        server.Spawn(ServerProgram(argv, argc).string(),
                     LocalServerProcess::ServerArguments(dataFolder->string()));
    const bool headless = RunsHeadless(line);
    if (line.resources)
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(*line.resources));
    else
        engine::ResourceLocator::SetDefault(
            engine::ResourceLocator::FromCommandLine({argv, static_cast<size_t>(argc)}));
    std::unique_ptr<ScreenshotWriter> shots;
    if (headless)
        shots = std::make_unique<ScreenshotWriter>(line.screenshots
                                                       ? std::filesystem::path(*line.screenshots)
                                                       : *dataFolder / "screenshots",
                                                   line.allScreenshots);

    engine::Scene scene;
    auto clock = std::make_shared<engine::RealClock>();
    engine::FrameLoop loop(scene, clock);
    render::RendererOptions options;
    options.headless = headless;
    auto renderer =
        render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(), options);
    if (!renderer) {
        std::fprintf(stderr, "kolvar: the renderer could not start\n");
        return kExitNoStart;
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
    const std::string configUrl = ConfigurationAddress(line, server);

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

    int exitCode = 0;
    bool exitNow = false;
    auto giveUp = [&](const std::string& why) {
        std::fprintf(stderr, "kolvar: %s\n", why.c_str());
        base::Log::Error("kolvar: ", why);
        exitCode = kExitNoServer;
        exitNow = true;
    };

    // The local server after a connection problem: a child that ended (reaped as it ends) or
    // hangs is started again by the retry, and one that cannot start says why on the screen.
    bool serverRestartedForRetry = false;
    auto restartServer = [&]() {
        if (!server.Restart()) {
            base::Log::Error("kolvar: the local game server did not start again: ",
                             server.Failure());
            return false;
        }
        settings->ConfigURL = server.ConfigUrl();
        base::Log::Info("kolvar: local game server started again at ", server.ConfigUrl());
        return true;
    };
    auto serverProblem = [&]() -> std::string {
        if (!ownServer) return {};
        if (!server.Poll()) return "Local server: " + server.Failure();
        if (server.Suspended()) return "Local server: suspended, it answers nobody";
        return {};
    };
    loop.AddHook(engine::FramePhase::EndOfFrame, [&](const engine::FrameInfo& info) {
        if (ownServer && server.Running() && info.frame % kServerPollFrames == 0) server.Poll();
    });

    // Each opened view: its name on standard output and, headless, a screenshot once it settled.
    struct Pending {
        int64_t frame;
        std::string name;
        const engine::View* view;
    };
    std::vector<Pending> pending;
    auto takePicture = [&](const std::string& name) {
        if (shots) shots->Save(name, renderer->Capture());
    };
    bool homeShown = false;
    framework::ViewRef loginView, maintenanceView;
    const engine::View* maintenanceScreen = nullptr;  // identity only, also while it goes
    bool maintenanceSeen = true, maintenanceProblem = false;
    int headlessRetries = 0;
    int64_t guestPressFrame = 0;
    std::shared_ptr<signin::ILoginService> login;
    // Nobody is there to tap in a headless run to the home screen: with no stored road to sign
    // in by itself, the sign-in screen's guest button is pressed as soon as the screen is up.
    auto pressesGuest = [&] { return line.exitAfterHome && !(login && login->HasLoginInfo()); };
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
                // A child that ended is gone before anyone reads of the problem it caused.
                if (name == "MaintenanceView" && ownServer) server.Poll();
                std::printf("view %s\n", name.c_str());
                std::fflush(stdout);
                if (name == "HomeView") homeShown = true;
                if (name == "LoginView") loginView = view;
                if (name == "MaintenanceView") {
                    maintenanceView = view;
                    maintenanceScreen = view.Get();
                    maintenanceSeen = false;
                }
                // The sign-in screen is pressed once it has been drawn, so its picture is of
                // that first frame.
                const int64_t now = scene.GetTime().FrameCount();
                const bool atOnce = name == "LoginView" && pressesGuest();
                if (atOnce) guestPressFrame = now + 1;
                if (shots && shots->Wants(name))
                    pending.push_back(
                        {now + (atOnce ? 1 : kScreenshotDelayFrames), name, view.Get()});
            });
        // A view that goes before its picture was due (the splash, once the configuration and the
        // connection are quick) gets it now, while it is still on the screen.
        auto destroyed = injection.Get<framework::ViewDestroyedSignal>();
        if (destroyed)
            destroyed->AddListener([&](const framework::ViewRef& view) {
                for (auto it = pending.begin(); it != pending.end(); ++it)
                    if (it->view == view.Get()) {
                        takePicture(it->name);
                        pending.erase(it);
                        break;
                    }
                // The connection problem screen goes when its retry is pressed: the local server
                // that failed to serve is started again first.
                if (maintenanceScreen && view.Get() == maintenanceScreen) {
                    if (maintenanceProblem && ownServer && !serverRestartedForRetry)
                        restartServer();
                    serverRestartedForRetry = false;
                    maintenanceView = {};
                    maintenanceScreen = nullptr;
                    maintenanceProblem = false;
                }
            });
    };

    // The connection problem screen, the frame after it opened (its message is set by then): the
    // cause goes on its status line; a headless run to home then retries or ends, a frame later
    // (after the screen's picture).
    std::function<void()> maintenanceAction;
    int64_t maintenanceActionFrame = 0;
    auto onMaintenance = [&](int64_t frame) {
        auto* screen = dynamic_cast<signin::MaintenanceView*>(maintenanceView.Get());
        if (!screen) return;
        maintenanceProblem = screen->RetryMessage == signin::SplashViewMediator::kConnectionProblem;
        std::string cause = maintenanceProblem ? serverProblem() : std::string();
        if (!cause.empty()) base::Log::Error("kolvar: connection problem; ", cause);
        auto show = [&] {
            if (auto* status = screen->Status.Get()) status->SetText(cause);
        };
        if (!line.exitAfterHome || !headless) return show();
        maintenanceActionFrame = frame + 1;
        for (auto& p : pending)
            if (p.view == maintenanceScreen) p.frame = maintenanceActionFrame;
        if (!maintenanceProblem) {
            show();
            const std::string why = "the game server is in maintenance: " + screen->RetryMessage;
            maintenanceAction = [&giveUp, why] { giveUp(why); };
            return;
        }
        // Started again now, so that a server that cannot start ends the run at once.
        if (!cause.empty() && ownServer) {
            if (!restartServer()) {
                cause = "Local server: " + server.Failure();
                show();
                const std::string why = "the local game server cannot start: " + server.Failure();
                maintenanceAction = [&giveUp, why] { giveUp(why); };
                return;
            }
            serverRestartedForRetry = true;
        }
        show();
        if (headlessRetries >= kHeadlessRetries) {
            const std::string why = "no connection to the game server after " +
                                    std::to_string(kHeadlessRetries) + " retries";
            maintenanceAction = [&giveUp, why] { giveUp(why); };
            return;
        }
        ++headlessRetries;
        maintenanceAction = [retry = screen->RetryAction, n = headlessRetries] {
            base::Log::Info("kolvar: headless run, retrying the connection (", n, ")");
            if (retry) retry();  // destroys the screen
        };
    };

    loop.AddHook(
        engine::FramePhase::EndOfFrame,
        [&](const engine::FrameInfo& info) {
            if (maintenanceView && !maintenanceSeen) {
                maintenanceSeen = true;
                onMaintenance(info.frame);
            }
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
            for (const auto& p : due) takePicture(p.name);
            const bool pressGuest = guestPressFrame > 0 && info.frame >= guestPressFrame;
            if (pressGuest) guestPressFrame = 0;
            if (homeShown && line.exitAfterHome && headless) {
                bool homePending = false;
                for (const auto& p : pending) homePending = homePending || p.name == "HomeView";
                if (!homePending) exitNow = true;
            }
            if (pressGuest)
                if (auto* view = dynamic_cast<signin::LoginView*>(loginView.Get()))
                    if (auto* guest = view->GuestLoginButton.Get(); guest && pressesGuest()) {
                        base::Log::Info("kolvar: headless run, signing in as a guest");
                        guest->Press();
                    }
            if (maintenanceAction && info.frame >= maintenanceActionFrame) {
                auto action = std::move(maintenanceAction);
                maintenanceAction = nullptr;
                action();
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
    for (const auto& p : pending) takePicture(p.name);
    pending.clear();
    scene.Quit();
    // The root object (and the audio source the renderer made) goes before the renderer does.
    if (auto* root = scene.FindByName(framework::Bootstrap::kObjectName)) scene.Destroy(root);
    login.reset();
    firebase.reset();
    preferences.Save();
    // The HTTP connections close before the server stops, which would otherwise wait for them.
    signin::SigninPlatformConfig::Storage.reset();
    signin::SigninPlatformConfig::Http.reset();
    signin::SigninPlatformConfig::Settings = std::make_shared<signin::SigninSettings>();
    http.reset();
    server.Stop();
    if (shots) shots->Flush();
    Context::OnBound = nullptr;
    platform = framework::Platform{};
    return exitCode;
}

}  // namespace kolvar::app
