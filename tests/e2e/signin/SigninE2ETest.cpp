// Sign-in against the local server over loopback: the configuration document from its HTTP side
// through the client's loader, and the member-account commands over the game socket. Every wait
// is bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/SOManager.h"
#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/engine/services/HttpClient.h"
#include "platform/gameserver/GameServerClient.h"
#include "platform/standins/PushMessaging.h"
#include "server/GameServer.h"
#include "server/signin/SigninExtension.h"
#include "signin/ConfigLoaderService.h"
#include "signin/FirebaseManager.h"
#include "signin/LoginViewMediator.h"
#include "tests/signin/SigninFixture.h"

namespace kolvar::signin::e2e {
namespace {

using namespace std::chrono_literals;
using server::Json;
namespace Ev = gameserver::EventType;

// Polls until the condition holds or the limit passes. Each pass first runs the work queued for
// the main thread, so that results posted by other threads are visible to the condition, then
// sleeps 2 ms. The condition is called many times and may do work of its own, such as pumping a
// client.
template <typename Condition>
bool Until(Condition condition, std::chrono::milliseconds limit = 10s) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        base::MainThread::Drain();
        if (condition()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return false;
}

class SigninE2ETest : public ::testing::Test {
protected:
    void SetUp() override {
        auto options = server::ServerOptions::ForTests();
        options.controlEnabled = false;
        server = std::make_unique<server::GameServer>(options);
        ASSERT_EQ(server->Start(), "");
        extension = server::InstallSigninHandlers(*server);
    }
    // Work still queued for the main thread runs while the server exists; only then is the server
    // stopped.
    void TearDown() override {
        base::MainThread::Drain();
        server->Stop();
    }
    std::string ConfigUrl() const {
        return "http://127.0.0.1:" + std::to_string(server->HttpPort()) + "/config.json";
    }

    base::LogCapture logs;
    std::unique_ptr<server::GameServer> server;
    std::shared_ptr<server::SigninExtension> extension;
};

// Only the valid and maintenance documents are accepted, and maintenance differs just in its flag.
// The other five modes, including the HTTP error status and the wrong host, must all end in the
// same failure message and leave no configuration behind.
TEST_F(SigninE2ETest, ConfigurationDocumentModes) {
    struct Case {
        const char* mode;
        bool accepted;
        bool maintenance;
    } cases[] = {
        {"valid", true, false},       {"maintenance", true, true},  {"empty_object", false, false},
        {"html", false, false},       {"empty_body", false, false}, {"status_500", false, false},
        {"wrong_host", false, false},
    };
    auto http = std::make_shared<engine::HttpClient>();
    for (const auto& c : cases) {
        ASSERT_TRUE(server->SetHttpMode(Json{{"endpoint", "/config.json"}, {"mode", c.mode}})["ok"])
            << c.mode;
        // Settings and loader are new for each mode, so a configuration accepted in an earlier
        // round cannot make Config() true in a later one. Only the HTTP client is shared.
        auto settings = std::make_shared<SigninSettings>();
        settings->ConfigURL = ConfigUrl();
        ConfigLoaderService loader;
        loader.Use(settings, std::make_shared<HttpFetch>(http));
        auto promise = loader.Load();
        ASSERT_TRUE(Until([&] { return promise->State() != inject::PromiseState::Pending; }))
            << c.mode;
        // The promise is no longer pending here, so comparing "resolved" with the expected flag
        // checks acceptance and refusal in one line.
        EXPECT_EQ(promise->State() == inject::PromiseState::Resolved, c.accepted) << c.mode;
        if (c.accepted) {
            ASSERT_TRUE(loader.Config()) << c.mode;
            EXPECT_EQ(loader.Config()->port, server->GamePort()) << c.mode;
            EXPECT_EQ(loader.Config()->zone, "Kolvar") << c.mode;
            EXPECT_EQ(loader.Config()->maintenance_active_android, c.maintenance) << c.mode;
        } else {
            EXPECT_EQ(promise->FailMessage(), "JSON parse error.") << c.mode;
            EXPECT_FALSE(loader.Config()) << c.mode;
        }
    }
}

// A game client that records the events it receives, so that a test can send a command and then
// look for its answer. The listeners capture this, so a Player has to stay at the address where it
// was built.
struct Player {
    gameserver::GameServerClient client;
    std::vector<gameserver::Event> events;
    Player() {
        for (const char* type :
             {Ev::kConnection, Ev::kLogin, Ev::kLoginError, Ev::kExtensionResponse})
            client.AddEventListener(type,
                                    [this](const gameserver::Event& e) { events.push_back(e); });
    }
    // Searches from the newest event backwards; an empty cmd matches any command. The result is
    // null if nothing matches, and otherwise points into events, so it must not be used after that
    // list grows or is cleared.
    const gameserver::Event* Last(const std::string& type, const std::string& cmd = {}) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->Type == type && (cmd.empty() || it->GetString("cmd") == cmd)) return &*it;
        return nullptr;
    }
    // Forgets the recorded events first, so only one that arrives during this call can satisfy it.
    // Call it after sending, once for each awaited answer; on success the event can still be read
    // with Last(). Gives up after 10 seconds.
    bool WaitFor(const std::string& type, const std::string& cmd = {}) {
        events.clear();
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            client.ProcessEvents();
            if (Last(type, cmd)) return true;
            std::this_thread::yield();
        }
        return false;
    }
    void Send(const std::string& cmd, const gameserver::SFSObjectPtr& params) {
        client.Send(gameserver::ExtensionRequest{cmd, params, nullptr});
    }
};

// Login parameters for the tests that sign in as a guest, with an empty password.
gameserver::SFSObjectPtr GuestFlags() {
    auto p = gameserver::SFSObject::NewInstance();
    p->PutBool("isGuest", true);
    return p;
}

TEST_F(SigninE2ETest, GuestSignsUpWithTheCaptchaAndLogsInAsAMemberOnceConfirmed) {
    Player guest;
    guest.client.Connect("127.0.0.1", server->GamePort(), "Kolvar");
    ASSERT_TRUE(guest.WaitFor(Ev::kConnection));
    guest.client.Send(gameserver::LoginRequest{"asd", "", "", GuestFlags()});
    ASSERT_TRUE(guest.WaitFor(Ev::kLogin));
    // The server's extension looks up the captcha text by this user id.
    auto id = guest.client.MySelf()->Id();

    auto f = gameserver::SFSObject::NewInstance();
    f->PutBool("f", true);
    guest.Send("$CAPTCHA", f);
    ASSERT_TRUE(guest.WaitFor(Ev::kExtensionResponse, "$CAPTCHA"));
    // Run passes the lambda's result back, so the text is read straight from the extension and not
    // worked out from the response.
    std::string text = server->Run([&](server::Zone&) { return extension->CaptchaText(id); });
    ASSERT_EQ(text.size(), 5u);

    auto form = gameserver::SFSObject::NewInstance();
    form->PutUtfString("u", "yeni_uye");
    form->PutUtfString("e", "yeni@example.org");
    form->PutUtfString("p", "secret1");
    form->PutUtfString("r", "secret1");
    form->PutUtfString("g", "m");
    form->PutUtfString("c", text);
    guest.Send("$G2U", form);
    // The answer to $G2U is awaited under another command name, $SM, so waiting for "$G2U" would
    // be waiting for the wrong event.
    ASSERT_TRUE(guest.WaitFor(Ev::kExtensionResponse, "$SM"));
    auto sm = guest.Last(Ev::kExtensionResponse, "$SM")->GetObject("params");
    ASSERT_TRUE(sm);
    EXPECT_EQ(sm->GetInt("ecode"), 2);

    // Tries a login on a connection of its own and turns the outcome into a number: 0 when
    // accepted, the server's error code when refused, -1 when neither arrives within 10 seconds.
    // The guest's connection is left alone.
    auto memberLogin = [&]() -> std::int16_t {
        Player member;
        member.client.Connect("127.0.0.1", server->GamePort(), "Kolvar");
        EXPECT_TRUE(member.WaitFor(Ev::kConnection));
        member.client.Send(gameserver::LoginRequest{"yeni_uye", "secret1", "", nullptr});
        // Either of two events may end this wait, and WaitFor looks for one type only, hence the
        // separate loop.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            member.client.ProcessEvents();
            if (member.Last(Ev::kLogin)) return 0;
            if (const auto* e = member.Last(Ev::kLoginError)) return e->GetShort("errorCode");
            std::this_thread::yield();
        }
        return -1;
    };
    EXPECT_EQ(memberLogin(), 28);  // not confirmed yet
    // Confirms the account directly in the server's zone. Name and password are the same in both
    // logins, so this flag is what turns the refusal with 28 into the accepted login.
    server->Run([](server::Zone& zone) {
        zone.FindAccountByLogin("yeni_uye")->emailConfirmed = true;
        return 0;
    });
    EXPECT_EQ(memberLogin(), 0);
}

// A push token the phone got before it was connected reaches the server after the next accepted
// login: the sign-in screen sends it then.
TEST_F(SigninE2ETest, PushTokenGoesToTheServerAfterTheLogin) {
    auto push = std::make_shared<standins::PushMessagingStandIn>();
    auto tweens = std::make_shared<tween::TweenManager>();
    FirebaseManager manager(push, tweens);
    manager.Start();
    // Steps the tween clock 0.1 s past the start delay, so the test does not have to wait for it
    // in real time.
    tweens->Update(FirebaseManager::kStartDelaySeconds + 0.1);
    // Join comes before Drain: the push side finishes its work first, and then whatever it queued
    // for the main thread is run. The same pair follows SendToken.
    push->Join();
    base::MainThread::Drain();
    ASSERT_TRUE(manager.IsActive());
    push->SendToken("device-token-e2e");  // nothing is connected yet: kept for later
    push->Join();
    base::MainThread::Drain();

    auto client = std::make_shared<gameserver::GameServerClient>();
    bool connected = false, loggedIn = false;
    client->AddEventListener(Ev::kConnection, [&](const gameserver::Event&) { connected = true; });
    client->AddEventListener(Ev::kLogin, [&](const gameserver::Event&) { loggedIn = true; });
    client->Connect("127.0.0.1", server->GamePort(), "Kolvar");
    // The comma operator pumps the client and then yields the flag. Until only drains the
    // main-thread queue, so without ProcessEvents here the listener would not be driven by this
    // loop.
    ASSERT_TRUE(Until([&] { return client->ProcessEvents(), connected; }));
    client->Send(gameserver::LoginRequest{"asd", "", "", GuestFlags()});
    ASSERT_TRUE(Until([&] { return client->ProcessEvents(), loggedIn; }));
    // The shared client is set only after the login, so the token had no connected client to go
    // through before this point.
    framework::SOManager::Client = client;
    const std::string name = client->MySelf()->Name();
    // Looks the token up by user name inside the server and gives an empty string when there is no
    // entry. The check below uses that to show that the login alone has not sent it.
    auto tokenOnServer = [&] {
        return server->Run([&](server::Zone&) {
            auto it = extension->DeviceTokens().find(name);
            return it == extension->DeviceTokens().end() ? std::string() : it->second;
        });
    };
    EXPECT_EQ(tokenOnServer(), "");

    // The fixture supplies the views, signals and bindings that the sign-in screen needs. The view
    // type has to be allowed before one is created.
    testing::SigninFixture f;
    f.views->Allow<LoginView>();
    auto* view = static_cast<LoginView*>(f.views->Create(typeid(LoginView)));
    LoginViewMediator screen;
    // The mediator is set up by hand in a fixed order: first its view, then its dependencies, then
    // OnRegister. The login result is dispatched only after that, when the screen is ready to
    // react.
    screen.View = base::MakeHandle(view);
    inject::Resolution r;
    inject::Injector in(f.context->Injection(), r);
    screen.Inject(in);
    screen.OnRegister();
    // The client above was made by this test and not by the fixture, so the accepted login is
    // announced on the fixture's signal here.
    f.Get<connection::SmartFoxLoginResultSignal>()->Dispatch(client->MySelf(), nullptr, nullptr);
    EXPECT_TRUE(Until([&] { return tokenOnServer() == "device-token-e2e"; }));
    screen.OnRemove();
    // These are static and outlive the test, so they are emptied to keep the client and the token
    // out of later tests.
    framework::SOManager::Client.reset();
    framework::SOManager::DeviceToken.clear();
    client->Disconnect();
}

}  // namespace
}  // namespace kolvar::signin::e2e
