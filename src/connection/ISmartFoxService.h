#pragma once
// The one owner of the game-server client and the one request path of the client.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "connection/LoginCredentials.h"
#include "connection/SmartFoxQueueType.h"
#include "connection/UserSettingsHelper.h"
#include "platform/gameserver/GameServerClient.h"
#include "platform/gameserver/Request.h"

namespace kolvar::connection {

class ISmartFoxService {
public:
    virtual ~ISmartFoxService() = default;

    virtual bool Log() const = 0;
    virtual void SetLog(bool value) = 0;
    virtual bool LogFull() const = 0;
    virtual void SetLogFull(bool value) = 0;
    // Never null: a new client replaces the old at every reset.
    virtual gameserver::GameServerClient& Client() = 0;
    virtual std::shared_ptr<gameserver::GameServerClient> ClientPtr() = 0;
    // Whether a request handed over now can leave (requests are dropped while down).
    virtual bool IsConnected() { return Client().IsConnected(); }
    virtual gameserver::UserPtr Me() const = 0;
    virtual std::shared_ptr<UserSettingsHelper> Settings() const = 0;
    virtual gameserver::SFSObjectPtr Data() const = 0;
    virtual std::optional<std::string> Email() const = 0;
    virtual void SetEmail(std::optional<std::string> email) = 0;

    virtual void Reset() = 0;
    virtual void Connect() = 0;
    virtual void Login(const LoginCredentials& credentials) = 0;
    virtual void Logout() = 0;
    virtual void UpdateSettings() = 0;
    virtual void SaveSettings() = 0;
    virtual void RequestEmail() = 0;

    virtual bool IsItMe(const gameserver::UserPtr& user) const = 0;
    virtual bool IsItMe(const std::string& name) const = 0;
    virtual bool IsItMe(std::int32_t id) const = 0;

    virtual void PurchaseCompleted(const std::string& id, const std::string& transactionId,
                                   const std::optional<std::string>& receipt,
                                   const std::optional<std::string>& forWhom) = 0;
    virtual void Send(gameserver::Request request, SmartFoxQueueType queue) = 0;

    // The event pump: hands the client's queued events over (once a frame).
    virtual void ProcessEvents() = 0;
};

}  // namespace kolvar::connection
