/*
 * Drives the sign-in mediators over fake services and checks what the user would see. A test
 * builds a fixture, pairs a view with its mediator, usually through Screen, and calls OnRegister
 * itself. It then dispatches signals, presses buttons or answers configuration loads, and reads
 * what the fakes recorded. Time moves when a test calls tweens->Update, so waits such as 3 or 20
 * seconds cost no real time. Some results travel through static fields of SOManager, which outlive
 * a test, so a test that sets one must see that it ends up cleared.
 */
#include <gtest/gtest.h>

#include "framework/AlertView.h"
#include "signin/AccountDeletingViewMediator.h"
#include "signin/LoginViewMediator.h"
#include "signin/MaintenanceViewMediator.h"
#include "signin/SigninViewsConfig.h"
#include "signin/SplashViewMediator.h"
#include "signin/TarvelinForgotPasswordViewMediator.h"
#include "signin/TarvelinLoginViewMediator.h"
#include "signin/TarvelinSignupViewMediator.h"
#include "tests/signin/SigninFixture.h"

namespace kolvar::signin::testing {
namespace {

// A mediator over a real view object, injected from the fixture's context.
template <typename V, typename M>
struct Screen {
    // OnRegister is left to the test, which can add listeners or change settings first. Declare a
    // Screen after its fixture: locals die in reverse order, so the mediator goes before the
    // context that injected it.
    Screen(SigninFixture& f, std::function<void(V&)> setUp = {}) {
        object = f.views->scene.CreateObject(FakeViewManager::Name(typeid(V)));
        view = object->template Add<V>();
        // Runs before the mediator exists, so the buttons and fields that setUp attaches are in
        // place when OnRegister looks at the view.
        if (setUp) setUp(*view);
        mediator = std::make_unique<M>();
        mediator->View = base::MakeHandle(view);
        inject::Resolution r;
        inject::Injector in(f.context->Injection(), r);
        mediator->Inject(in);
    }
    engine::SceneObject* object = nullptr;
    V* view = nullptr;
    std::unique_ptr<M> mediator;
};

struct Alerts {
    // The listener captures this, so an Alerts object must stay where it was built for as long as
    // alerts can be dispatched.
    explicit Alerts(SigninFixture& f) {
        f.Get<framework::ShowAlertSignal>()->AddListener(
            [this](const framework::AlertVOPtr& vo) { texts.push_back(vo->Text); });
    }
    std::vector<std::string> texts;
};

// Answers configuration loads by hand.
struct ConfigAnswers {
    explicit ConfigAnswers(SigninFixture& f) : fixture(f) {}
    // Answers the oldest waiting load. The ASSERT leaves this function alone, not the calling
    // test, so with no load waiting the test records a failure and runs on.
    void Answer(const std::string& body, long status = 200) {
        ASSERT_FALSE(pending().empty());
        auto done = std::move(pending().front());
        // The callback is moved out and its slot erased before the call, because the callback may
        // start another load, which appends to this same vector.
        pending().erase(pending().begin());
        done(HttpFetchResult{status, "", body});
    }
    std::vector<std::function<void(const HttpFetchResult&)>>& pending() {
        return fixture.fetch->done;
    }
    SigninFixture& fixture;
};

// Has no maintenance key, so the splash screen goes on to Connect when it gets this answer.
const char* kGoodConfig = R"({"host":"127.0.0.1","port":9933,"zone":"Kolvar"})";

struct SplashFixture : SigninFixture {
    // LoginView is not allowed here; the splash tests just look for "create LoginView" in the view
    // manager's record.
    SplashFixture() {
        settings->ConfigURL = "http://127.0.0.1:1/config.json";
        views->Allow<MaintenanceView>();
        views->Allow<SplashView>();
    }
};

// With maintenance switched on in the configuration, the splash screen shows the MaintenanceView
// with the server's own text and stops there, with no connection attempt.
TEST(SigninSplash, MaintenanceMeansNoConnectionAndNoReset) {
    SplashFixture f;
    framework::SOManager::joinedGroup = "caylakvesk";  // a reset would clear it
    Screen<SplashView, SplashViewMediator> splash(f);
    splash.mediator->OnRegister();
    ASSERT_EQ(f.fetch->urls.size(), 1u);
    ConfigAnswers(f).Answer(
        R"({"host":"127.0.0.1","zone":"Kolvar","maintenance_active_android":true,
                               "maintenance_text":"Bakımdayız"})");
    EXPECT_EQ(f.smartFox->connects, 0);
    EXPECT_EQ(framework::SOManager::joinedGroup, "caylakvesk");
    auto* m = static_cast<MaintenanceView*>(f.views->GetOnly(typeid(MaintenanceView)));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->RetryMessage, "Bakımdayız");
    EXPECT_TRUE(m->RetryAction);
    // The fixture does not reset joinedGroup, so the value would otherwise leak into later tests.
    framework::SOManager::joinedGroup.clear();
}

// Both ways of failing must end in the same view and the same retry path: a body that is not JSON
// fails before Connect, a refused connection after it.
TEST(SigninSplash, FailuresShowTheConnectionProblemAndRetryLoadsAgain) {
    struct Case {
        const char* name;
        std::function<void(SplashFixture&)> fail;
    } cases[] = {
        {"bad document", [](SplashFixture& f) { ConfigAnswers(f).Answer("<html>", 200); }},
        {"refused connection",
         [](SplashFixture& f) {
             ConfigAnswers(f).Answer(kGoodConfig);
             ASSERT_EQ(f.smartFox->connects, 1);
             // The result is dispatched by hand, since the fake connection is merely counted as
             // having been asked to connect.
             f.Get<connection::SmartFoxConnectionResultSignal>()->Dispatch(false, 0.0f, nullptr);
         }},
    };
    for (const auto& c : cases) {
        SplashFixture f;
        Screen<SplashView, SplashViewMediator> splash(f);
        splash.mediator->OnRegister();
        c.fail(f);
        auto* m = static_cast<MaintenanceView*>(f.views->GetOnly(typeid(MaintenanceView)));
        ASSERT_TRUE(m) << c.name;
        EXPECT_EQ(m->RetryMessage, SplashViewMediator::kConnectionProblem) << c.name;
        // Works on a copy because the action removes the MaintenanceView, and the std::function
        // stored in that view must not be destroyed while it runs.
        auto action = m->RetryAction;
        action();
        EXPECT_FALSE(f.views->Has(typeid(MaintenanceView))) << c.name;
        EXPECT_EQ(f.smartFox->resets, 1) << c.name;
        EXPECT_EQ(f.fetch->urls.size(), 1u) << c.name;  // the next load waits a second
        // Just past the one-second wait, so the second load has now been requested.
        f.tweens->Update(1.01);
        ASSERT_EQ(f.fetch->urls.size(), 2u) << c.name;
        EXPECT_NE(f.fetch->urls[0], f.fetch->urls[1]) << c.name;  // a fresh "?r="
        // The good answer has to come before the success signal, because the mediator ignores a
        // connection result while it has no Connect of its own outstanding.
        ConfigAnswers(f).Answer(kGoodConfig);
        f.Get<connection::SmartFoxConnectionResultSignal>()->Dispatch(true, 0.1f, nullptr);
        EXPECT_EQ(f.views->Count("destroy SplashView"), 1) << c.name;
        // The splash view is destroyed at once, but the sign-in screen is created by a delayed
        // call on the tween clock; 0.25 s is enough to reach it.
        f.tweens->Update(0.25);
        EXPECT_EQ(f.views->Count("create LoginView"), 1) << c.name;
    }
}

// Covers the short gap between a successful connection and the creation of LoginView. The loss
// arrives inside that gap, and one second, four times the 0.25 s that suffices above, still brings
// no sign-in screen.
TEST(SigninSplash, ConnectionLossCancelsTheComingSignInScreen) {
    SplashFixture f;
    Screen<SplashView, SplashViewMediator> splash(f);
    splash.mediator->OnRegister();
    ConfigAnswers(f).Answer(kGoodConfig);
    f.Get<connection::SmartFoxConnectionResultSignal>()->Dispatch(true, 0.1f, nullptr);
    f.Get<connection::SmartFoxConnectionLostSignal>()->Dispatch("lost", nullptr);
    f.tweens->Update(1.0);
    EXPECT_EQ(f.views->Count("create LoginView"), 0);
}

// A success signal counts only as the reply to the mediator's own Connect. Without that rule, a
// result caused elsewhere would open the sign-in screen before the configuration had arrived.
TEST(SigninSplash, ResultWithoutOwnConnectIsIgnored) {
    SplashFixture f;
    Screen<SplashView, SplashViewMediator> splash(f);
    splash.mediator->OnRegister();  // the load is still out: no Connect yet
    f.Get<connection::SmartFoxConnectionResultSignal>()->Dispatch(true, 0.1f, nullptr);
    f.tweens->Update(1.0);
    EXPECT_EQ(f.views->Count("create LoginView"), 0);
}

TEST(SigninMaintenance, RetryButtonAppearsAfterThreeSeconds) {
    SigninFixture f;
    bool retried = false;
    engine::SceneObject* buttonObject = nullptr;
    Screen<MaintenanceView, MaintenanceViewMediator> screen(f, [&](MaintenanceView& v) {
        // The button sits on a child object of its own, so it can be inactive while the rest of
        // the view stays active.
        buttonObject = f.views->scene.CreateObject("RetryButton", v.Object());
        v.RetryButton = base::MakeHandle(buttonObject->template Add<engine::Button>());
        v.SetRetry("metin", [&] { retried = true; });
    });
    screen.mediator->OnRegister();
    EXPECT_FALSE(buttonObject->ActiveSelf());
    f.tweens->Update(2.9);
    EXPECT_FALSE(buttonObject->ActiveSelf());
    // 2.9 + 0.2 = 3.1 s, just past the three-second delay, while the check before it sits just
    // under.
    f.tweens->Update(0.2);
    EXPECT_TRUE(buttonObject->ActiveSelf());
    screen.view->RetryButton->onClick.Invoke();
    EXPECT_TRUE(retried);
}

struct LoginFixture : SigninFixture {
    LoginFixture() { views->Allow<framework::LoadingView>(); }
    // The loading view stands for "a sign-in is under way"; the login tests read the mediator's
    // busy state through it.
    bool Busy() const { return views->Has(typeid(framework::LoadingView)); }
};

// The watchdog measures 20 s from the latest good road result, not from the first one, and asks
// for a disconnect when it runs out.
TEST(SigninLoginScreen, WatchdogSignsOutASilentServer) {
    LoginFixture f;
    Screen<LoginView, LoginViewMediator> screen(f);
    screen.mediator->OnRegister();
    int disconnects = 0;
    f.Get<connection::DisconnectSignal>()->AddListener([&] { ++disconnects; });
    f.Get<GuestLoginSignal>()->Dispatch();
    EXPECT_EQ(f.smartFox->logins, 1);
    EXPECT_TRUE(f.Busy());
    f.tweens->Update(15.0);
    f.Get<GuestLoginSignal>()->Dispatch();  // a second good road restarts the 20 s
    f.tweens->Update(15.0);
    // 30 s have passed since the first sign-in but 15 since the second, so a watchdog that was not
    // restarted would already have fired.
    EXPECT_EQ(disconnects, 0);
    // 15.0 + 5.1 = 20.1 s after the restart.
    f.tweens->Update(5.1);
    EXPECT_EQ(disconnects, 1);
    // The timeout itself does not take the loading view down.
    EXPECT_TRUE(f.Busy());
    screen.mediator->OnRemove();
}

// Code 4 gives the banned text, and the other codes tried here share the general refusal.
// Whichever text is shown, a refusal must also remove the loading view and stop the watchdog, or
// the user would be stuck and later disconnected.
TEST(SigninLoginScreen, RefusalTextDependsOnCodeFourAlone) {
    struct Case {
        std::int16_t code;
        const char* text;
    } cases[] = {{4, LoginViewMediator::kBanned},
                 {2, LoginViewMediator::kRefused},
                 {3, LoginViewMediator::kRefused},
                 {28, LoginViewMediator::kRefused}};
    for (const auto& c : cases) {
        // A new fixture for each code keeps the alert count at one and leaves no sign-in state
        // behind from the previous case.
        LoginFixture f;
        Alerts alerts(f);
        Screen<LoginView, LoginViewMediator> screen(f);
        screen.mediator->OnRegister();
        f.Get<GuestLoginSignal>()->Dispatch();
        f.Refuse(c.code);
        ASSERT_EQ(alerts.texts.size(), 1u) << c.code;
        EXPECT_EQ(alerts.texts[0], c.text) << c.code;
        EXPECT_FALSE(f.Busy()) << c.code;
        EXPECT_FALSE(screen.mediator->WatchdogRunning()) << c.code;
        screen.mediator->OnRemove();
    }
}

// OnRegister by itself may start a sign-in, depending on the stored "loginType" and on
// UseCustomLogin. The table pairs each starting state with the number of server logins sent and
// whether the loading view is up afterwards; the development login sends one without showing it.
TEST(SigninLoginScreen, AutomaticSignIn) {
    struct Case {
        const char* name;
        std::function<void(LoginFixture&)> setUp;
        int logins;
        bool busyAfter;
    } cases[] = {
        {"nothing stored: the user picks", [](LoginFixture&) {}, 0, false},
        {"stored guest road", [](LoginFixture& f) { f.storage->plain["loginType"] = "guest"; }, 1,
         true},
        {"stored member road without a record fails at once",
         [](LoginFixture& f) { f.storage->plain["loginType"] = "tarvelin"; }, 0, false},
        {"development login", [](LoginFixture& f) { f.settings->UseCustomLogin = true; }, 1, false},
    };
    for (const auto& c : cases) {
        LoginFixture f;
        // Has to precede OnRegister, which reads the stored values and settings.
        c.setUp(f);
        Screen<LoginView, LoginViewMediator> screen(f);
        screen.mediator->OnRegister();
        EXPECT_EQ(f.smartFox->logins, c.logins) << c.name;
        EXPECT_EQ(f.Busy(), c.busyAfter) << c.name;
        screen.mediator->OnRemove();
    }
}

TEST(SigninLoginScreen, KeptMessageIsShownOnce) {
    LoginFixture f;
    Alerts alerts(f);
    // Set after the fixture is built, because the SigninFixture constructor clears this field.
    framework::SOManager::displayErrorMessage = "Hesabınız başka bir cihazda açıldı.";
    f.storage->plain["loginType"] = "guest";
    Screen<LoginView, LoginViewMediator> screen(f);
    screen.mediator->OnRegister();
    ASSERT_EQ(alerts.texts.size(), 1u);
    // Showing the message must also empty the static field, or the next sign-in screen would show
    // it again.
    EXPECT_TRUE(framework::SOManager::displayErrorMessage.empty());
    screen.mediator->OnRemove();
}

TEST(SigninLoginScreen, AcceptedLoginOpensHome) {
    LoginFixture f;
    f.views->Allow<LoginView>();
    // The view is made by the view manager's Create rather than by Screen, so the injection that
    // Screen does is spelled out below.
    auto* view = static_cast<LoginView*>(f.views->Create(typeid(LoginView)));
    auto mediator = std::make_unique<LoginViewMediator>();
    mediator->View = base::MakeHandle(view);
    inject::Resolution r;
    inject::Injector in(f.context->Injection(), r);
    mediator->Inject(in);
    mediator->OnRegister();
    // Brings up the loading view and starts the watchdog, so the checks at the end prove that
    // acceptance ended both.
    f.Get<GuestLoginSignal>()->Dispatch();
    // Must come before the dispatch, which passes along whatever user smartFox->me holds at that
    // moment.
    f.SetMe("100001", "Misafir123456");
    f.Get<connection::SmartFoxLoginResultSignal>()->Dispatch(f.smartFox->me, nullptr, nullptr);
    EXPECT_EQ(f.home->opened, 1);
    EXPECT_FALSE(f.Busy());
    EXPECT_FALSE(mediator->WatchdogRunning());
    mediator->OnRemove();
}

// IsPlaying answers false throughout, so a counted Stop cannot have depended on the player
// reporting that it plays.
struct CountingRadio : framework::IRadioPlayer {
    void Play() override {}
    void Stop() override { ++stops; }
    bool IsPlaying() const override { return false; }
    float Volume() const override { return 1; }
    void SetVolume(float) override {}
    int stops = 0;
};

// No "loginType" is stored, so OnRegister starts no sign-in here; the login result is dispatched
// directly, to follow the reply from the server to the ad loader.
TEST(SigninLoginScreen, StopsTheRadioAndHandsTheLoginReplyOver) {
    LoginFixture f;
    auto radio = std::make_shared<CountingRadio>();
    framework::SOManager::Player = radio;
    framework::SOManager::PlayerIsAudioPlaying = true;
    f.views->Allow<LoginView>();
    auto* view = static_cast<LoginView*>(f.views->Create(typeid(LoginView)));
    LoginViewMediator mediator;
    mediator.View = base::MakeHandle(view);
    inject::Resolution r;
    inject::Injector in(f.context->Injection(), r);
    mediator.Inject(in);
    mediator.OnRegister();
    EXPECT_EQ(radio->stops, 1);
    EXPECT_FALSE(framework::SOManager::PlayerIsAudioPlaying);

    auto reply = gameserver::SFSObject::NewInstance();
    auto ar = gameserver::SFSObject::NewInstance();
    ar->PutInt("cc", 3);
    reply->PutSFSObject("ar", ar);
    f.SetMe("100001", "Misafir123456");
    f.Get<connection::SmartFoxLoginResultSignal>()->Dispatch(f.smartFox->me, reply, nullptr);
    ASSERT_EQ(f.ads->settings.size(), 1u);
    // Compares pointers: the ad loader must receive the very object stored under "ar" in the
    // reply.
    EXPECT_EQ(f.ads->settings[0], ar);
    EXPECT_EQ(f.views->Count("destroy LoginView"), 1);
    EXPECT_EQ(f.home->opened, 1);
    mediator.OnRemove();
    // The static pointer would otherwise keep this radio alive into later tests.
    framework::SOManager::Player.reset();
}

// The button comes as a pointer to member, so the same steps can run on two view types whose
// submit buttons have different names. It is bound in setUp and pressed through the same pointer.
template <typename V, typename M>
void SilentServerBringsTheFormBack(const char* request, base::Handle<engine::Button> V::*button) {
    LoginFixture f;
    Alerts alerts(f);
    engine::SceneObject* body = nullptr;
    Screen<V, M> screen(f, [&](V& v) {
        body = f.views->scene.CreateObject("Container", v.Object());
        v.Container = base::MakeHandle(body);
        v.*button = base::MakeHandle(v.Object()->template Add<engine::Button>());
    });
    screen.mediator->OnRegister();
    // Drops whatever was sent up to now, so the checks below see the request made by the click.
    f.smartFox->sent.clear();
    (screen.view->*button)->onClick.Invoke();
    ASSERT_FALSE(f.smartFox->sent.empty()) << request;
    // std::get throws if the last request is of another kind, which also fails the test.
    EXPECT_EQ(std::get<gameserver::ExtensionRequest>(f.smartFox->sent.back()).command, request);
    EXPECT_TRUE(f.Busy()) << request;
    // While the form waits for the server, its container is parked 2000 units to the left.
    EXPECT_FLOAT_EQ(body->Rect().AnchoredPosition().x, -2000.0f) << request;
    f.tweens->Update(19.9);
    EXPECT_TRUE(alerts.texts.empty()) << request;
    // 19.9 + 0.2 = 20.1 s: past the limit the container returns to 0, the loading view goes and
    // one alert explains why.
    f.tweens->Update(0.2);
    EXPECT_FLOAT_EQ(body->Rect().AnchoredPosition().x, 0.0f) << request;
    EXPECT_FALSE(f.Busy()) << request;
    ASSERT_EQ(alerts.texts.size(), 1u) << request;
    EXPECT_EQ(alerts.texts[0], ServerFormRequest::kTimeout);
    screen.mediator->OnRemove();
}

TEST(SigninServerForms, SilentServerBringsTheFormBack) {
    SilentServerBringsTheFormBack<TarvelinSignupView, TarvelinSignupViewMediator>(
        "$G2U", &TarvelinSignupView::SignupButton);
    SilentServerBringsTheFormBack<TarvelinForgotPasswordView, TarvelinForgotPasswordViewMediator>(
        "$FP", &TarvelinForgotPasswordView::DoneButton);
}

// The "$SM" response carries no parameters here, yet its arrival alone must stop the timer;
// otherwise a form that had been answered would still report a timeout.
TEST(SigninServerForms, AnswerStopsTheWatchdog) {
    LoginFixture f;
    Screen<TarvelinForgotPasswordView, TarvelinForgotPasswordViewMediator> screen(f, [&](auto& v) {
        v.DoneButton = base::MakeHandle(v.Object()->template Add<engine::Button>());
    });
    screen.mediator->OnRegister();
    screen.view->DoneButton->onClick.Invoke();
    EXPECT_TRUE(screen.mediator->WatchdogRunning());
    f.Get<connection::SmartFoxExtensionResponseSignal>()->Dispatch("$SM", nullptr, nullptr);
    EXPECT_FALSE(screen.mediator->WatchdogRunning());
    screen.mediator->OnRemove();
}

// A refusal that comes after the form closed must not reach the form's freed mediator.
template <typename V, typename M>
void RefusalAfterCloseReachesNobody() {
    LoginFixture f;
    // Held in a local so that the signal can be dispatched after the inner scope has destroyed the
    // mediator.
    auto failed = f.Get<SignupFailedSignal>();
    {
        Screen<V, M> screen(f, [&](V& v) {
            v.Container = base::MakeHandle(f.views->scene.CreateObject("Container", v.Object()));
        });
        screen.mediator->OnRegister();
        EXPECT_EQ(failed->ListenerCount(), 1u);
        // OnRemove has to take the SignupFailedSignal listener off, because the signal lives in
        // the context and outlasts the form.
        screen.mediator->OnRemove();
        EXPECT_EQ(failed->ListenerCount(), 0u) << typeid(V).name();
        f.views->scene.Destroy(screen.object);
    }
    failed->Dispatch();  // under AddressSanitizer a left-over listener is a use after free
}

TEST(SigninServerForms, RefusalAfterCloseReachesNobody) {
    RefusalAfterCloseReachesNobody<TarvelinSignupView, TarvelinSignupViewMediator>();
    RefusalAfterCloseReachesNobody<TarvelinForgotPasswordView,
                                   TarvelinForgotPasswordViewMediator>();
}

// The minimum is 200 by 70, inclusive. 199x70 fails on width alone and 200x69 on height alone, so
// both sides are checked separately.
TEST(SigninServerForms, CaptchaPictureSizes) {
    struct Case {
        int w, h;
        bool usable;
    } cases[] = {
        {200, 70, true}, {400, 140, true}, {199, 70, false}, {200, 69, false}, {0, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(TarvelinSignupViewMediator::UsableCaptcha(c.w, c.h), c.usable)
            << c.w << "x" << c.h;
}

// Three bytes that are no picture must leave the texture null, the container at 0 and no timer
// running, so the user can still work with the form.
TEST(SigninServerForms, UndecodableCaptchaLeavesTheFormUsable) {
    LoginFixture f;
    Screen<TarvelinSignupView, TarvelinSignupViewMediator> screen(f, [&](auto& v) {
        auto* image = f.views->scene.CreateObject("Captcha", v.Object());
        v.Captcha = base::MakeHandle(image->template Add<engine::RawImage>());
        v.Container = base::MakeHandle(f.views->scene.CreateObject("Container", v.Object()));
    });
    screen.mediator->OnRegister();
    f.Get<CaptchaSignal>()->Dispatch(std::vector<std::uint8_t>{1, 2, 3});
    EXPECT_EQ(screen.view->Captcha->GetTexture(), nullptr);
    EXPECT_FLOAT_EQ(screen.view->Container->Rect().AnchoredPosition().x, 0.0f);
    EXPECT_FALSE(screen.mediator->WatchdogRunning());
    screen.mediator->OnRemove();
}

// Covers three rules: the root may or may not end in a slash and the result has a single one,
// reserved characters are percent-encoded ("a&b=c" becomes "a%26b%3Dc"), and a root that is not
// https yields an empty string. An empty pin keeps its key with no value.
TEST(SigninAccountNotice, PageAddressEncodesEveryValue) {
    struct Case {
        const char* root;
        const char* lang;
        const char* user;
        const char* pin;
        const char* url;
    } cases[] = {
        {"https://www.kolvar.example/", "tr", "100001", "1234",
         "https://www.kolvar.example/account/?l=tr&gid=5&t=d&uid=100001&pin=1234"},
        {"https://www.kolvar.example", "tr", "100001", "",
         "https://www.kolvar.example/account/?l=tr&gid=5&t=d&uid=100001&pin="},
        {"https://www.kolvar.example/", "en", "a&b=c", "1 2#",
         "https://www.kolvar.example/account/?l=en&gid=5&t=d&uid=a%26b%3Dc&pin=1%202%23"},
        {"http://www.kolvar.example/", "tr", "1", "2", ""},  // never over plain http
        {"javascript:alert(1)//", "tr", "1", "2", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AccountDeletingViewMediator::AccountPageUrl(c.root, c.lang, c.user, c.pin), c.url)
            << c.user;
}

}  // namespace
}  // namespace kolvar::signin::testing

namespace kolvar::signin::testing {
namespace {

// An empty name or password stops the request, but a single blank counts as typed, because nothing
// is trimmed before the check or before sending.
TEST(SigninMemberForm, SendsTypedCredentialsOrShakes) {
    struct Case {
        const char* user;
        const char* password;
        bool sent;
    } cases[] = {
        {"uye", "sifre1", true}, {"", "sifre1", false}, {"uye", "", false}, {" ", " ", true}};
    for (const auto& c : cases) {
        LoginFixture f;
        std::vector<TarvelinLoginRequestVO> sent;
        // Listens to the signal itself, so the request can be examined as the form made it,
        // whatever becomes of it later.
        f.Get<TarvelinLoginSignal>()->AddListener(
            [&](const TarvelinLoginRequestVO& r) { sent.push_back(r); });
        Screen<TarvelinLoginView, TarvelinLoginViewMediator> screen(f, [&](TarvelinLoginView& v) {
            auto field = [&](const char* name) {
                auto* o = f.views->scene.CreateObject(name, v.Object());
                return base::MakeHandle(o->template Add<engine::InputField>());
            };
            v.UsernameInputField = field("User");
            v.PasswordInputField = field("Password");
            v.LoginButton = base::MakeHandle(v.Object()->template Add<engine::Button>());
        });
        screen.mediator->OnRegister();
        // setUp does not touch the content type, so this checks the state in which registering
        // leaves the field.
        EXPECT_EQ(screen.view->PasswordInputField->GetContentType(),
                  engine::InputField::ContentType::Password);
        screen.view->UsernameInputField->SetText(c.user);
        screen.view->PasswordInputField->SetText(c.password);
        screen.view->LoginButton->onClick.Invoke();
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << c.user << "/" << c.password;
        if (c.sent) {
            EXPECT_EQ(sent[0].Username, c.user);  // exactly as typed, blanks too
            EXPECT_EQ(sent[0].Password, c.password);
            EXPECT_TRUE(sent[0].Id.empty());
        }
        screen.mediator->OnRemove();
    }
}

// Both links need a session first, so they sign in as a guest and leave a flag in SOManager.
// OpenSigninFormsForHome reads that flag later to choose the form.
TEST(SigninMemberForm, LinksSignInAsGuestAndMarkTheForm) {
    for (bool signup : {true, false}) {
        LoginFixture f;
        Screen<TarvelinLoginView, TarvelinLoginViewMediator> screen(f, [&](TarvelinLoginView& v) {
            auto button = [&](const char* name) {
                auto* o = f.views->scene.CreateObject(name, v.Object());
                return base::MakeHandle(o->template Add<engine::Button>());
            };
            v.TarvelinSignupButton = button("Signup");
            v.TarvelinForgotPasswordButton = button("Forgot");
        });
        screen.mediator->OnRegister();
        (signup ? screen.view->TarvelinSignupButton : screen.view->TarvelinForgotPasswordButton)
            ->onClick.Invoke();
        EXPECT_EQ(framework::SOManager::signup, signup);
        EXPECT_EQ(framework::SOManager::forgotPassword, !signup);
        EXPECT_EQ(f.smartFox->logins, 1);  // the guest road ran and the server login followed
        EXPECT_EQ(f.views->Count("destroy TarvelinLoginView"), 1);  // a good road closes the form
        screen.mediator->OnRemove();
        // The fixture constructor does not reset these two flags, so the next pass and later tests
        // depend on this line.
        framework::SOManager::signup = framework::SOManager::forgotPassword = false;
    }
}

}  // namespace
}  // namespace kolvar::signin::testing

namespace kolvar::signin::testing {
namespace {

// A signup or forgotten-password mark comes before the account notice: the first case also carries
// a pending deletion, yet the signup form opens.
TEST(SigninHomeForms, WhatTheHomeScreenOpens) {
    // Builds the "puv" user variable as nested objects: "sd" inside it holds the deletion flag "d"
    // and the pin.
    auto puv = [](bool deleting) {
        auto sd = gameserver::SFSObject::NewInstance();
        sd->PutBool("d", deleting);
        sd->PutUtfString("pin", "1234");
        auto o = gameserver::SFSObject::NewInstance();
        o->PutSFSObject("sd", sd);
        return gameserver::Variable::Object("puv", o);
    };
    struct Case {
        bool signup, forgot;
        // Three states: true and false put the variable on the user, nullopt leaves it out
        // altogether. The last two cases both open nothing.
        std::optional<bool> deleting;
        const char* opened;
    } cases[] = {
        {true, false, true, "TarvelinSignupView"},
        {false, true, std::nullopt, "TarvelinForgotPasswordView"},
        {false, false, true, "AccountDeletingView"},
        {false, false, false, nullptr},
        {false, false, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        FakeViewManager views;
        framework::SOManager::signup = c.signup;
        framework::SOManager::forgotPassword = c.forgot;
        auto me = std::make_shared<gameserver::User>(1, "100001", true);
        if (c.deleting) me->SetVariable(puv(*c.deleting));
        const char* opened = OpenSigninFormsForHome(views, me);
        // A null result means that no form was opened. Null is turned into "" on both sides, since
        // building a std::string from a null pointer is undefined.
        EXPECT_EQ(opened ? std::string(opened) : "", c.opened ? std::string(c.opened) : "");
    }
    framework::SOManager::signup = framework::SOManager::forgotPassword = false;
}

}  // namespace
}  // namespace kolvar::signin::testing
