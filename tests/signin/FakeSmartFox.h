/*
 * Replaces the connection with counters and public state: a test sets what sign-in will read, runs
 * the code, then looks at what was asked for. Connect and Login do not change connected or me, so
 * a test that needs a successful login must set those fields and raise the results itself. Logout
 * is the one call that can answer on its own, through the signal in logoutResult.
 */
#pragma once
// The connection service as sign-in sees it: records logins, logouts and sends.

#include <vector>

#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"

namespace kolvar::signin::testing {

class FakeSmartFox : public connection::ISmartFoxService {
public:
    bool Log() const override { return false; }
    void SetLog(bool) override {}
    bool LogFull() const override { return false; }
    void SetLogFull(bool) override {}
    gameserver::GameServerClient& Client() override { return *client; }
    std::shared_ptr<gameserver::GameServerClient> ClientPtr() override { return client; }
    bool IsConnected() override { return connected; }
    gameserver::UserPtr Me() const override { return me; }
    std::shared_ptr<connection::UserSettingsHelper> Settings() const override { return settings; }
    gameserver::SFSObjectPtr Data() const override { return nullptr; }
    std::optional<std::string> Email() const override { return std::nullopt; }
    void SetEmail(std::optional<std::string>) override {}
    void Reset() override { ++resets; }
    void Connect() override { ++connects; }
    // Keeps the latest credentials only; a second login overwrites the first while the count goes
    // on.
    void Login(const connection::LoginCredentials& credentials) override {
        ++logins;
        lastLogin = credentials;
    }
    connection::LoginCredentials lastLogin;
    void Logout() override {
        ++logouts;
        // Listeners run inside this call, after the count has risen. Clearing answerLogoutAtOnce
        // holds the answer back, so a test can look at the state between request and result.
        if (answerLogoutAtOnce && logoutResult) logoutResult->Dispatch(nullptr);
    }
    void UpdateSettings() override {}
    void SaveSettings() override { ++savedSettings; }
    void RequestEmail() override {}
    // A null user never matches, even while me is null too, so being signed out does not count as
    // a match.
    bool IsItMe(const gameserver::UserPtr& user) const override { return user && user == me; }
    bool IsItMe(const std::string& name) const override { return me && me->Name() == name; }
    bool IsItMe(std::int32_t id) const override { return me && me->Id() == id; }
    void PurchaseCompleted(const std::string&, const std::string&,
                           const std::optional<std::string>&,
                           const std::optional<std::string>&) override {}
    // Requests stay in sending order, but the queue type is dropped and cannot be checked
    // afterwards.
    void Send(gameserver::Request request, connection::SmartFoxQueueType) override {
        sent.push_back(std::move(request));
    }
    void ProcessEvents() override {}

    // Created up front because Client() hands out a reference and so needs an object behind it.
    std::shared_ptr<gameserver::GameServerClient> client =
        std::make_shared<gameserver::GameServerClient>();
    gameserver::UserPtr me;
    std::shared_ptr<connection::UserSettingsHelper> settings;
    bool connected = true;
    std::shared_ptr<connection::SmartFoxLogoutResultSignal> logoutResult;
    bool answerLogoutAtOnce = true;
    int resets = 0, connects = 0, logins = 0, logouts = 0, savedSettings = 0;
    std::vector<gameserver::Request> sent;
};

}  // namespace kolvar::signin::testing
