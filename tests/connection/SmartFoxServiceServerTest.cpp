/*
 * Runs the service against a real local server and checks both what the server's journal received
 * and what the client's state became. Most tests queue a login, connect, and pump frames until a
 * condition holds, because answers arrive only while frames run. The rest cover what is held, sent
 * or forgotten while there is no connection. Listeners and log captures are set up before the step
 * they observe, or its effect would be missed.
 */
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "connection/UserHelper.h"
#include "platform/base/Log.h"

namespace kolvar::connection::test {
namespace {

using server::Json;

struct ConnectionServer : ServerFixture {
    // Pumps until the journal holds an incoming entry whose a is 1 and returns the last such
    // entry. If none comes within the default limit of five seconds the result is null, so callers
    // check it first.
    Json LoginEntry() {
        Json entry;
        PumpUntil([&] {
            const Json journal = server->Journal(Json{{"after", 0}, {"limit", 100000}});
            for (const auto& e : journal["entries"])
                if (e.value("dir", "") == "in" && e.value("a", -1) == 1) entry = e;
            return !entry.is_null();
        });
        return entry;
    }
};

TEST_F(ConnectionServer, TheLoginRequestAsTheServerRecordsIt) {
    // The keys are compared as an ordered list, so a parameter added, dropped or moved fails the
    // row. Expected values cover only some of them. The Apple row with nothing stored shows that
    // name and email are still sent, as empty strings.
    struct Case {
        const char* name;
        std::function<void(LoginCredentials&, ConnectionHostValues&)> set;
        std::vector<std::string> keys;
        Json expected;  // values checked among the parameters
    } cases[] = {
        {"guest, Turkish",
         [](auto& info, auto&) { info.Password = ""; },
         {"isApple", "isFacebook", "isGuest", "guest4fb", "skipPhp", "password", "language", "vesk",
          "ai", "platform", "version", "dui"},
         Json{{"isApple", false},
              {"isGuest", true},
              {"password", "***"},
              {"language", "tr"},
              {"vesk", true},
              {"platform", "android"},
              {"version", 42}}},
        {"Apple with nothing stored, English",
         [](auto& info, auto& host) {
             info.IsApple = true;
             info.IsGuest = false;
             info.Id = "apple-user";
             host.turkish = false;
         },
         {"isApple", "appleIdToken", "appleDisplayName", "appleEmail", "isFacebook", "isGuest",
          "guest4fb", "skipPhp", "password", "language", "vesk", "ai", "platform", "version",
          "dui"},
         Json{{"isApple", true}, {"appleDisplayName", ""}, {"appleEmail", ""}, {"language", "en"}}},
        {"Apple with stored values",
         [](auto& info, auto&) {
             info.IsApple = true;
             info.IsGuest = false;
             info.Id = "apple-user";
             info.AppleDisplayName = "Ayşe";
             info.AppleEmail = "a@example.org";
             info.AppleIdToken = "tok";
         },
         {"isApple", "appleIdToken", "appleDisplayName", "appleEmail", "isFacebook", "isGuest",
          "guest4fb", "skipPhp", "password", "language", "vesk", "ai", "platform", "version",
          "dui"},
         Json{{"appleDisplayName", "Ayşe"}, {"appleEmail", "a@example.org"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts again from the defaults, since set changes both the credentials and the
        // host values.
        credentials = GuestCredentials();
        host->turkish = true;
        host->version = 42;
        c.set(credentials, *host);
        // LoginEntry is content with any login found in the journal, so server and client both
        // start over before the row's own login.
        ASSERT_TRUE(server->Reset()["ok"]);
        service->Reset();
        service->Login(credentials);
        service->Connect();
        Json entry = LoginEntry();
        ASSERT_TRUE(entry.is_object());
        const Json& p = entry["p"];
        ASSERT_TRUE(p.contains("p")) << p.dump();
        // The entry's p is the whole login request, with the zone name in zn. Its inner p holds
        // the parameters.
        const Json& params = p["p"];
        std::vector<std::string> keys;
        for (auto it = params.begin(); it != params.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, c.keys);
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(params[it.key()], it.value()) << it.key();
        EXPECT_EQ(p.value("zn", ""), "Kolvar");
        service->Reset();
    }
}

TEST_F(ConnectionServer, AHeldLoginGoesOutRightAfterTheConnection) {
    service->Login(credentials);
    EXPECT_EQ(service->HeldImmediate(), 1u);
    // Starts as true, so the test also fails if the signal never comes.
    bool loggedInWhenConnected = true;
    Signal<SmartFoxConnectionResultSignal>()->AddListener([&](bool, float, const EventPtr&) {
        // During the signal the login is still held: the count is 1, which makes this false.
        loggedInWhenConnected = service->HeldImmediate() == 0;
    });
    service->Connect();
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    EXPECT_FALSE(loggedInWhenConnected) << "flushed after the signal";
    EXPECT_EQ(service->HeldImmediate(), 0u);
    EXPECT_FALSE(service->Me()->Name().empty());
}

TEST_F(ConnectionServer, AHeldLoginIsGoneAfterAFailedConnection) {
    // The port is read while the server runs and then used after the stop, so the connection goes
    // to a port where it no longer listens.
    const auto port = server->GamePort();
    server->Stop();
    address->address.port = port;
    base::LogCapture log;
    service->Login(credentials);
    // Starts as true and turns false only when the failure is reported, which is what the wait
    // below looks for.
    bool result = true;
    Signal<SmartFoxConnectionResultSignal>()->AddListener(
        [&](bool ok, float, const EventPtr&) { result = ok; });
    service->Connect();
    // A failing connection may take longer to be reported than the default five seconds allow.
    ASSERT_TRUE(PumpUntil([&] { return !result; }, std::chrono::seconds(15)));
    EXPECT_EQ(service->HeldImmediate(), 0u);
    EXPECT_TRUE(log.Contains("Queued: NONE"));
}

TEST_F(ConnectionServer, OneLoginIsHeldAndALogOutDropsIt) {
    service->Login(credentials);
    service->Login(credentials);
    EXPECT_EQ(service->HeldImmediate(), 1u) << "the newer replaces the older";
    // No log out came before, so this reset keeps the login for the new connection. The reset
    // after the disconnect signal drops it.
    service->Reset();
    EXPECT_EQ(service->HeldImmediate(), 1u) << "a plain reconnect keeps it";
    // Set so that the log out has some navigation to forget as well.
    ConnectionRegistry::nextRoomName = "T5";
    ConnectionRegistry::homePlayNow = true;
    Signal<DisconnectSignal>()->Dispatch();
    service->Reset();
    EXPECT_EQ(service->HeldImmediate(), 0u);
    EXPECT_TRUE(ConnectionRegistry::nextRoomName.empty());
    EXPECT_FALSE(ConnectionRegistry::homePlayNow);
}

// A walk under way when the connection goes (a play now the server never answered, a table the
// invitation named) must not take the next session somewhere the player did not ask for.
TEST_F(ConnectionServer, ALostConnectionForgetsTheNavigationUnderWay) {
    // The navigation fields are filled only after sign-in, so what clears them is the loss and not
    // the login.
    ConnectAndLogin();
    ConnectionRegistry::nextRoomGroup = "caylakvesk";
    ConnectionRegistry::nextRoomName = "T5";
    ConnectionRegistry::nextRoomSlot = 2;
    ConnectionRegistry::homePlayNow = true;
    bool lost = false;
    Signal<SmartFoxConnectionLostSignal>()->AddListener(
        [&](const std::string&, const EventPtr&) { lost = true; });
    // The server drops all connections, so the client learns of the loss without having asked for
    // it.
    ASSERT_TRUE(server->SetFault({{"fault", "drop"}, {"all", true}})["ok"]);
    ASSERT_TRUE(PumpUntil([&] { return lost; }));
    EXPECT_TRUE(ConnectionRegistry::nextRoomGroup.empty());
    EXPECT_TRUE(ConnectionRegistry::nextRoomName.empty());
    EXPECT_EQ(ConnectionRegistry::nextRoomSlot, 0);
    EXPECT_FALSE(ConnectionRegistry::homePlayNow);
}

TEST_F(ConnectionServer, ARequestMadeWhileDisconnectedIsNeverSent) {
    base::LogCapture log;
    service->Send(gameserver::ExtensionRequest{"$GBU", nullptr, nullptr}, SmartFoxQueueType::NONE);
    EXPECT_TRUE(log.Contains("Queued: NONE"));
    ConnectAndLogin();
    // A second request serves as a fence: had $GBU been held for the connection, it would have
    // gone out earlier and would be in the journal by the time this one arrives.
    service->Send(gameserver::ExtensionRequest{"$S", nullptr, nullptr}, SmartFoxQueueType::NONE);
    ASSERT_TRUE(
        PumpUntil([&] { return Received("$S").size() >= 2; }));  // the login's own and this one
    EXPECT_TRUE(Received("$GBU").empty());
}

TEST_F(ConnectionServer, AliveMessagesOnlyWhileConnected) {
    ConnectAndLogin();
    // Moves the manual clock 35 seconds ahead without waiting that long. The pump then lets the
    // messages reach the server.
    loop.Advance(35);
    ASSERT_TRUE(PumpUntil([&] { return Received("$CT").size() >= 3; }));
    service->Reset();
    base::LogCapture log;
    loop.Advance(35);
    // The condition never holds, so this simply runs frames for 100 ms and gives a stray message
    // time to arrive before the count is checked.
    PumpUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(Received("$CT").size(), 3u);
    EXPECT_FALSE(log.Contains("Queued")) << "nothing is even tried while disconnected";
}

TEST_F(ConnectionServer, PauseReportsAndReportsAfterLogin) {
    ConnectAndLogin();
    ASSERT_TRUE(PumpUntil([&] { return service->Email().has_value(); }))
        << "the e-mail is asked after login";
    // The server answered with an empty address, which is a value and so differs from the unset
    // state before the answer.
    EXPECT_EQ(*service->Email(), "");
    // Pausing and resuming each send one $OAP, with ps true and then false.
    scene.SetPaused(true);
    scene.SetPaused(false);
    service->PurchaseCompleted("com.kolvar.client.chips1", "T-1", std::nullopt, std::nullopt);
    ASSERT_TRUE(
        PumpUntil([&] { return Received("$OAP").size() == 2 && Received("$MBP").size() == 1; }));
    EXPECT_EQ(Received("$OAP")[0]["p"]["p"]["ps"], true);
    EXPECT_EQ(Received("$OAP")[1]["p"]["p"]["ps"], false);
    const Json purchase = Received("$MBP")[0]["p"]["p"];
    // Both optional arguments were left unset, and fw still goes out as an empty string.
    EXPECT_EQ(purchase["fw"], "");
    EXPECT_EQ(purchase["p"], "google");
    EXPECT_FALSE(Received("$GL").empty()) << "the salons are asked after login";
}

TEST_F(ConnectionServer, SettingsAreSavedAndTheAnswerReplacesThem) {
    ConnectAndLogin();
    ASSERT_TRUE(PumpUntil([&] { return service->Settings() && service->Settings()->Data; }))
        << "the settings object follows the login answer";
    service->Settings()->SetNickColor("#123456");
    // Taken before the request: its answer may arrive while the request is being awaited.
    auto before = service->Settings()->Data;
    service->SaveSettings();
    ASSERT_TRUE(PumpUntil([&] { return !Received("$SUS").empty(); }));
    // Compares pointers, not contents: the answer has to bring a new object.
    ASSERT_TRUE(PumpUntil([&] { return service->Settings()->Data != before; }))
        << "the answer replaced the object";
    // The colour is read from the new object, so it has made the trip to the server and back.
    EXPECT_EQ(service->Settings()->NickColor(), "#123456");
}

TEST_F(ConnectionServer, QuittingTheApplicationDisconnects) {
    ConnectAndLogin();
    // An empty reason means the loss has not been reported yet.
    std::string reason;
    Signal<SmartFoxConnectionLostSignal>()->AddListener(
        [&](const std::string& r, const EventPtr&) { reason = r; });
    scene.Quit();
    ASSERT_TRUE(PumpUntil([&] { return !reason.empty(); }));
    EXPECT_EQ(reason, "manual");
    EXPECT_EQ(service->Me(), nullptr);
}

TEST_F(ConnectionServer, SaveSettingsWithoutASettingsObjectSendsNothing) {
    base::LogCapture log;
    service->SaveSettings();
    EXPECT_TRUE(log.Contains(base::LogLevel::Warning, "no settings object"));
    // The service is not connected, and a request tried in that state logs "Queued". Its absence
    // shows that none was tried.
    EXPECT_FALSE(log.Contains("Queued"));
}

TEST_F(ConnectionServer, NoLogLineCarriesTheSignInSecrets) {
    // Both log switches are on, so the check covers the most the service writes.
    service->SetLog(true);
    service->SetLogFull(true);
    service->Reset();
    credentials.Password = "s3cr3t-pass";
    // An Apple sign-in brings the id, the token and the email into play next to the password.
    credentials.IsApple = true;
    credentials.IsGuest = false;
    credentials.Id = "apple-id-007";
    credentials.AppleIdToken = "apple-token-xyz";
    credentials.AppleEmail = "hidden@example.org";
    base::LogCapture log;
    service->Login(credentials);
    service->Connect();
    // LoginEntry pumps frames itself, so by the end of this wait the login has normally reached
    // the server.
    PumpUntil([&] { return !Received("").empty() || LoginEntry().is_object(); });
    // Half a second more on the manual clock lets lines written after the login be captured too.
    loop.Advance(0.5);
    for (const auto& line : log.Lines())
        for (const char* secret :
             {"s3cr3t-pass", "apple-id-007", "apple-token-xyz", "hidden@example.org"})
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

}  // namespace
}  // namespace kolvar::connection::test
