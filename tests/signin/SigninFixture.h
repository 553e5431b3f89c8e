/*
 * Builds a working injection context in which the program's sign-in configuration runs against
 * fakes. A test dispatches a signal obtained through Get, the bound commands and services act on
 * the fakes, and the test reads the fakes' public fields. Nothing moves by itself: loads wait in
 * SilentFetch until answered, tweens wait for Update, and posted callbacks wait for Drain. The
 * constructor also resets static state that sign-in code shares, and the destructor detaches the
 * fixture from the global platform and root context, so fixtures can follow one another but should
 * not overlap.
 */
#pragma once
// The main context's sign-in wiring over fakes: preferences in memory, a recording connection,
// the social stand-in, a manual tween clock.

#include <memory>

#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/Platform.h"
#include "framework/SOManager.h"
#include "platform/base/MainThread.h"
#include "platform/inject/Context.h"
#include "platform/inject/ViewNode.h"
#include "platform/standins/FacebookPlatform.h"
#include "platform/tween/TweenManager.h"
#include "signin/ConfigLoaderService.h"
#include "signin/IHomeScreen.h"
#include "signin/LoginConfig.h"
#include "signin/LoginResultCommands.h"
#include "signin/LoginService.h"
#include "tests/signin/FakeSmartFox.h"
#include "tests/signin/FakeStorage.h"
#include "tests/signin/FakeViewManager.h"

namespace kolvar::signin::testing {

// Keeps the loads for a test to answer.
class SilentFetch : public IHttpFetch {
public:
    // Neither calls the answer nor uses the time limit. urls keeps the whole history, while a test
    // may erase from done, so the two indexes need not match.
    void Get(const std::string& url, double,
             std::function<void(const HttpFetchResult&)> answer) override {
        urls.push_back(url);
        done.push_back(std::move(answer));
    }
    std::vector<std::string> urls;
    std::vector<std::function<void(const HttpFetchResult&)>> done;
};

// A null parent ends the walk up the tree, and no views are reported, so tests create and inject
// their mediators themselves.
class RootNode : public inject::INode {
public:
    inject::INode* ParentNode() const override { return nullptr; }
    void VisitViews(const std::function<void(inject::IView&)>&) override {}
};

// The screens after a sign-in, counted.
struct CountingHomeScreen : IHomeScreen {
    // Opens no views; a sign-in that reaches the home screen is seen in the counter alone.
    void Open(framework::IViewManagerService&) override { ++opened; }
    void Logout() override { ++logouts; }
    int opened = 0;
    int logouts = 0;
};
struct CountingAdLoader : IAdLoader {
    void SetAdSettings(const gameserver::SFSObjectPtr& ar) override { settings.push_back(ar); }
    std::vector<gameserver::SFSObjectPtr> settings;
};

struct SigninFixture {
    explicit SigninFixture(bool customConfig = false) {
        settings->UseCustomConfig = customConfig;
        // These are statics, so values left by an earlier test would otherwise steer this one.
        framework::SOManager::convertGuestToFacebookUser = false;
        framework::SOManager::isGuest = false;
        framework::SOManager::displayErrorMessage.clear();
        // A raw pointer into this fixture, which is why the destructor sets it back to null.
        framework::Platform::Current().tweens = tweens.get();
        inject::Context::ResetRootForTests();
        context = std::make_unique<inject::Context>(
            root, std::vector<inject::ConfigureFn>{
                      [this](inject::CommandBinder& c, inject::InjectionBinder& i,
                             inject::MediationBinder&) {
                          // The context shares these objects with the fixture, so a test can still
                          // change settings or storage after construction and the sign-in code
                          // sees it; SplashFixture sets ConfigURL that way.
                          i.BindValue<SigninSettings>(settings);
                          i.BindValue<ISigninStorage>(storage);
                          i.BindValue<IHttpFetch>(fetch);
                          i.BindValue<standins::IFacebookPlatform>(facebook);
                          i.BindValue<tween::TweenManager>(tweens);
                          i.BindValue<IHomeScreen>(home);
                          i.BindValue<IAdLoader>(ads);
                          i.BindValue<connection::ISmartFoxService>(smartFox);
                          i.BindSingleton<connection::SmartFoxLogoutResultSignal>();
                          i.BindValue<framework::IViewManagerService>(views);
                          i.BindSingleton<framework::ShowAlertSignal>();
                          i.BindSingleton<framework::PlayAudioSignal>();
                          i.BindSingleton<connection::SmartFoxConnectionResultSignal>();
                          i.BindSingleton<connection::SmartFoxConnectionLostSignal>();
                          i.BindSingleton<connection::SmartFoxLoginResultSignal>();
                          i.BindSingleton<connection::SmartFoxExtensionResponseSignal>();
                          i.BindSingleton<CaptchaSignal>();
                          i.BindSingleton<SignupFailedSignal>();
                          c.Bind<connection::DisconnectSignal, DisconnectCommand>();
                      },
                      &LoginConfig::Configure, &ConfigLoaderConfig::Configure,
                      [this](inject::CommandBinder& c, inject::InjectionBinder&,
                             inject::MediationBinder&) {
                          // The connection appends the server login to the road result.
                          c.Bind<LoginResultSignal, LoginWithSmartFoxCommand>();
                      }});
        // Possible only now, because the signal comes out of the finished context.
        smartFox->logoutResult = Get<connection::SmartFoxLogoutResultSignal>();
        // The cast is unchecked, so it relies on LoginConfig binding ILoginService to
        // LoginService.
        login = std::static_pointer_cast<LoginService>(Get<ILoginService>());
    }
    ~SigninFixture() {
        framework::Platform::Current().tweens = nullptr;
        // Leftover callbacks run while the context still exists; after the reset they could reach
        // services that are gone.
        base::MainThread::Drain();
        context.reset();
        inject::Context::ResetRootForTests();
    }

    template <typename T>
    std::shared_ptr<T> Get() {
        return context->Injection().Get<T>();
    }
    // Runs posted callbacks (stand-in answers).
    void Drain() {
        // Several rounds, so that callbacks posted by other callbacks also get their turn.
        for (int i = 0; i < 5; ++i) base::MainThread::Drain();
    }
    // Replaces the current user. An empty screenName leaves the variable off altogether instead of
    // storing an empty one.
    void SetMe(const std::string& name, const std::string& screenName) {
        smartFox->me = std::make_shared<gameserver::User>(7, name, true);
        if (!screenName.empty())
            smartFox->me->SetVariable(gameserver::Variable::String("screenName", screenName));
    }
    // The server accepted the login.
    void Accept() { Get<SaveLoginCredentialsSignal>()->Dispatch(); }
    // The message is a fixed "no", so a text that varies between refusals must come from the code.
    void Refuse(std::int16_t code) {
        Get<connection::SmartFoxLoginErrorSignal>()->Dispatch(code, "no", nullptr);
    }

    // The context is built on a reference to this node, so root is declared first and outlives it.
    RootNode root;
    // The fakes are created by member initialisers, which run before the constructor body, so the
    // binding lambda finds them ready.
    std::shared_ptr<SigninSettings> settings = std::make_shared<SigninSettings>();
    std::shared_ptr<FakeStorage> storage = std::make_shared<FakeStorage>();
    std::shared_ptr<SilentFetch> fetch = std::make_shared<SilentFetch>();
    std::shared_ptr<standins::FacebookStandIn> facebook =
        std::make_shared<standins::FacebookStandIn>();
    std::shared_ptr<tween::TweenManager> tweens = std::make_shared<tween::TweenManager>();
    std::shared_ptr<CountingHomeScreen> home = std::make_shared<CountingHomeScreen>();
    std::shared_ptr<CountingAdLoader> ads = std::make_shared<CountingAdLoader>();
    std::shared_ptr<FakeViewManager> views = std::make_shared<FakeViewManager>();
    std::shared_ptr<FakeSmartFox> smartFox = std::make_shared<FakeSmartFox>();
    std::unique_ptr<inject::Context> context;
    std::shared_ptr<LoginService> login;
};

}  // namespace kolvar::signin::testing
