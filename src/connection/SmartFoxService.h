/*
 * Runs the client side of one game-server session. Calls come in through the ISmartFoxService
 * methods, while the view mediator calls ProcessEvents once a frame; events then pass through
 * HandleEvent to the private handlers, which report through the injected signal fields. The two
 * request queues tie both paths together: a request left there by Send waits for a later
 * connection or login event. The session state, such as the user, the settings and the e-mail,
 * sits beside the client pointer, which a reset replaces.
 */
#pragma once
// The connection service: owns the game-server client (replaced at every reset), connects and
// logs in with the remote configuration and the sign-in record, holds or drops requests made
// while disconnected, and turns each client event into its signal on the main thread.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/IConnectionHost.h"
#include "connection/IGameServerAddress.h"
#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "platform/base/Handle.h"
#include "platform/inject/ContextView.h"
#include "platform/inject/Injector.h"

namespace kolvar::engine {
// Named here only through a pointer and a Handle, so the forward declaration is enough and users
// of this header don't pull in the engine.
class SceneObject;
}

namespace kolvar::connection {

// Bound as the shared ISmartFoxService singleton. shared_from_this works only once a shared_ptr
// owns the object, so code that needs it can't run in the constructor.
class SmartFoxService : public ISmartFoxService,
                        public std::enable_shared_from_this<SmartFoxService>,
                        public virtual base::Trackable {
public:
    SmartFoxService();
    ~SmartFoxService() override;

    void Inject(inject::Injector& in);
    void PostConstruct();

    bool Log() const override { return log_; }
    void SetLog(bool value) override { log_ = value; }
    bool LogFull() const override { return logFull_; }
    void SetLogFull(bool value) override { logFull_ = value; }
    // Dereferences client_ unchecked, so a client must exist by then. The reference doesn't keep
    // it alive: after a reset, ask again instead of storing it.
    gameserver::GameServerClient& Client() override { return *client_; }
    // Shares ownership, so the client outlives a reset for as long as the caller holds the
    // pointer, but it is then the former client. The alive message tests the result for null
    // before use.
    std::shared_ptr<gameserver::GameServerClient> ClientPtr() override { return client_; }
    // Can be null, so callers test it first, as CheckPauseGameCommand does.
    gameserver::UserPtr Me() const override { return me_; }
    std::shared_ptr<UserSettingsHelper> Settings() const override { return settings_; }
    gameserver::SFSObjectPtr Data() const override { return data_; }
    std::optional<std::string> Email() const override { return email_; }
    // Passing nullopt clears the address; an empty string counts as a value and is stored as one.
    void SetEmail(std::optional<std::string> email) override { email_ = std::move(email); }

    void Reset() override;
    void Connect() override;
    void Login(const LoginCredentials& credentials) override;
    void Logout() override;
    void UpdateSettings() override;
    void SaveSettings() override;
    void RequestEmail() override;
    bool IsItMe(const gameserver::UserPtr& user) const override;
    bool IsItMe(const std::string& name) const override;
    bool IsItMe(std::int32_t id) const override;
    void PurchaseCompleted(const std::string& id, const std::string& transactionId,
                           const std::optional<std::string>& receipt,
                           const std::optional<std::string>& forWhom) override;
    // The queue type decides what becomes of a request made while disconnected. The mediator
    // passes NONE for its alive and pause messages.
    void Send(gameserver::Request request, SmartFoxQueueType queue) override;
    // Signal handlers run inside this call and may call Reset, so the client being drained must
    // survive until the drain returns; retired_ holds it for that.
    void ProcessEvents() override;

    // The client event handlers; the pump delivers here (tests deliver events directly).
    void HandleEvent(const gameserver::Event& event);

    // Requests held for the next connection and login events (diagnostics and tests).
    size_t HeldImmediate() const { return immediateQueue_.size(); }
    size_t HeldAfterLogin() const { return loginQueue_.size(); }
    engine::SceneObject* PumpObject() const;
    // The application quits: the client is disconnected.
    void OnApplicationQuit();

private:
    // Listeners belong to one client object, so a replacement client delivers nothing to the
    // handlers until they are added to it.
    void AddClientListeners();
    // Takes the queue by reference, so the same routine can empty either the connection queue or
    // the login queue.
    void Flush(std::deque<gameserver::Request>& queue);
    double Now() const;
    std::string Describe(const gameserver::UserPtr& user) const;

    // A new client event needs a handler here, a signal class in SmartFoxSignals.h, a signal field
    // below and a binding in SmartFoxServiceConfig; miss the binding and the field has nothing to
    // be injected with.
    void OnConnection(const gameserver::Event& e);
    void OnConnectionLost(const gameserver::Event& e);
    void OnLogin(const gameserver::Event& e);
    void OnLoginError(const gameserver::Event& e);
    void OnLogout(const gameserver::Event& e);
    void OnPingPong(const gameserver::Event& e);
    void OnUserVariablesUpdate(const gameserver::Event& e);
    void OnUserEnterRoom(const gameserver::Event& e);
    void OnUserExitRoom(const gameserver::Event& e);
    void OnRoomJoin(const gameserver::Event& e);
    void OnRoomJoinError(const gameserver::Event& e);
    void OnRoomAdd(const gameserver::Event& e);
    void OnRoomRemove(const gameserver::Event& e);
    void OnRoomGroupSubscribe(const gameserver::Event& e);
    void OnRoomGroupSubscribeError(const gameserver::Event& e);
    void OnRoomGroupUnsubscribe(const gameserver::Event& e);
    void OnRoomGroupUnsubscribeError(const gameserver::Event& e);
    void OnRoomVariablesUpdate(const gameserver::Event& e);
    void OnInvitation(const gameserver::Event& e);
    void OnInvitationReply(const gameserver::Event& e);
    void OnInvitationReplyError(const gameserver::Event& e);
    void OnAdminMessage(const gameserver::Event& e);
    void OnPrivateMessage(const gameserver::Event& e);
    void OnPublicMessage(const gameserver::Event& e);
    void OnExtensionResponse(const gameserver::Event& e);

    std::shared_ptr<inject::ContextView> contextView_;
    std::shared_ptr<IGameServerAddress> address_;
    // FrameworkConnectionHost by default; a host bound before the configure function runs is kept
    // instead.
    std::shared_ptr<IConnectionHost> host_;

public:
    // These signals are shared singletons, so one dispatch here reaches the listeners of both
    // contexts. They are empty until injection has filled them.
    std::shared_ptr<SmartFoxAdminMessageSignal> SmartFoxAdminMessage;
    std::shared_ptr<SmartFoxConnectionLostSignal> SmartFoxConnectionLost;
    std::shared_ptr<SmartFoxConnectionResultSignal> SmartFoxConnectionResult;
    // Dispatch through this exact type: its own Dispatch marks the params before passing them on.
    std::shared_ptr<SmartFoxExtensionResponseSignal> SmartFoxExtensionResponse;
    std::shared_ptr<SmartFoxInvitationReplyErrorSignal> SmartFoxInvitationReplyError;
    std::shared_ptr<SmartFoxInvitationReplySignal> SmartFoxInvitationReply;
    std::shared_ptr<SmartFoxInvitationSignal> SmartFoxInvitation;
    // The sign-in wiring may have bound this signal first; the configure function then keeps that
    // binding, so both sides share one instance.
    std::shared_ptr<SmartFoxLoginErrorSignal> SmartFoxLoginError;
    std::shared_ptr<SmartFoxLoginResultSignal> SmartFoxLoginResult;
    std::shared_ptr<SmartFoxLogoutResultSignal> SmartFoxLogoutResult;
    std::shared_ptr<SmartFoxPingPongSignal> SmartFoxPingPong;
    std::shared_ptr<SmartFoxPrivateMessageSignal> SmartFoxPrivateMessage;
    std::shared_ptr<SmartFoxPublicMessageSignal> SmartFoxPublicMessage;
    std::shared_ptr<SmartFoxRoomAddSignal> SmartFoxRoomAdd;
    std::shared_ptr<SmartFoxRoomGroupSubscribeErrorSignal> SmartFoxRoomGroupSubscribeError;
    std::shared_ptr<SmartFoxRoomGroupSubscribeSignal> SmartFoxRoomGroupSubscribe;
    std::shared_ptr<SmartFoxRoomGroupUnsubscribeErrorSignal> SmartFoxRoomGroupUnsubscribeError;
    std::shared_ptr<SmartFoxRoomGroupUnsubscribeSignal> SmartFoxRoomGroupUnsubscribe;
    std::shared_ptr<SmartFoxRoomJoinErrorSignal> SmartFoxRoomJoinError;
    std::shared_ptr<SmartFoxRoomJoinSignal> SmartFoxRoomJoin;
    std::shared_ptr<SmartFoxRoomRemoveSignal> SmartFoxRoomRemove;
    std::shared_ptr<SmartFoxRoomVariablesUpdateSignal> SmartFoxRoomVariablesUpdate;
    std::shared_ptr<SmartFoxUserEnterRoomSignal> SmartFoxUserEnterRoom;
    std::shared_ptr<SmartFoxUserExitRoomSignal> SmartFoxUserExitRoom;
    std::shared_ptr<SmartFoxUserVariablesUpdateSignal> SmartFoxUserVariablesUpdate;
    // Kept from an earlier binding if there is one, like the login error signal.
    std::shared_ptr<DisconnectSignal> Disconnect;

private:
    bool log_ = false;
    bool logFull_ = false;
    std::shared_ptr<gameserver::GameServerClient> client_;
    // Replaced clients, kept until the next pump: a reset may run inside their own event drain.
    std::vector<std::shared_ptr<gameserver::GameServerClient>> retired_;
    std::vector<std::pair<base::LogLevel, int>> logListeners_;
    gameserver::UserPtr me_;
    std::shared_ptr<UserSettingsHelper> settings_;
    gameserver::SFSObjectPtr data_;
    std::optional<std::string> email_;
    // A handle, not an owner: the scene object can be destroyed while the service lives on, so the
    // result of Get needs a null test.
    base::Handle<engine::SceneObject> view_;
    // Waits for the connection event, which comes before any login, so a request that needs a
    // signed-in user belongs in loginQueue_ instead.
    std::deque<gameserver::Request> immediateQueue_;
    std::deque<gameserver::Request> loginQueue_;
    double connectionStartTime_ = 0;
    bool loggedOut_ = false;  // the next reset drops a held login
};

}  // namespace kolvar::connection
