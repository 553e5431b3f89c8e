/*
 * Stands between one game server client and the rest of the program. Outgoing calls become
 * requests that pass through Send, which hands them to a connected client and otherwise queues or
 * drops them; OnConnection and OnLogin flush the two queues. Incoming events all enter through
 * HandleEvent, whose handlers update the session state and then dispatch a signal. Reset swaps in
 * a new client and forgets the user, and a lost connection runs it. Inject has to come before
 * PostConstruct, which uses the context view and the Disconnect signal.
 */
#include "connection/SmartFoxService.h"

#include <algorithm>
#include <chrono>

#include "connection/ConnectionRegistry.h"
#include "connection/RoomNavigation.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "connection/SmartFoxView.h"
#include "connection/UserHelper.h"
#include "platform/base/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::connection {

using gameserver::Event;
using gameserver::SFSObject;
namespace Ev = gameserver::EventType;
using base::Log;

namespace {

constexpr const char* kLobby = "lobby";

// Copies the event to the heap, so a listener may keep the pointer after the handler has returned.
EventPtr Share(const Event& e) {
    return std::make_shared<const Event>(e);
}

// A walk to a salon or table, and a play now started on the home screen, belong to the session
// they were started in (the shared state outlives it, and a client built again in the same
// process): the next session reads its own resume target after its login.
void ForgetNavigation() {
    RoomNavigation::NextReset();
    ConnectionRegistry::homePlayNow = false;
}

// Lets the log lines name a room without checking for null first.
std::string RoomText(const RoomPtr& room) {
    return room ? room->Name() : std::string("null");
}

}  // namespace

// Resetting here gives the service a client before anything is injected. Connect and Logout rely
// on that and use client_ without a null check.
SmartFoxService::SmartFoxService() {
    Reset();
}

SmartFoxService::~SmartFoxService() {
    // The event listeners capture a bare this, and the client is shared, so another holder could
    // keep it alive longer than the service.
    if (client_) client_->RemoveAllEventListeners();
}

// A signal that is missing here only silences its event, because the handlers test each pointer
// before they dispatch. The address, host and context view are tested at their uses as well.
void SmartFoxService::Inject(inject::Injector& in) {
    contextView_ = in.Get<inject::ContextView>();
    address_ = in.Get<IGameServerAddress>();
    host_ = in.Get<IConnectionHost>();
    SmartFoxAdminMessage = in.Get<SmartFoxAdminMessageSignal>();
    SmartFoxConnectionLost = in.Get<SmartFoxConnectionLostSignal>();
    SmartFoxConnectionResult = in.Get<SmartFoxConnectionResultSignal>();
    SmartFoxExtensionResponse = in.Get<SmartFoxExtensionResponseSignal>();
    SmartFoxInvitationReplyError = in.Get<SmartFoxInvitationReplyErrorSignal>();
    SmartFoxInvitationReply = in.Get<SmartFoxInvitationReplySignal>();
    SmartFoxInvitation = in.Get<SmartFoxInvitationSignal>();
    SmartFoxLoginError = in.Get<SmartFoxLoginErrorSignal>();
    SmartFoxLoginResult = in.Get<SmartFoxLoginResultSignal>();
    SmartFoxLogoutResult = in.Get<SmartFoxLogoutResultSignal>();
    SmartFoxPingPong = in.Get<SmartFoxPingPongSignal>();
    SmartFoxPrivateMessage = in.Get<SmartFoxPrivateMessageSignal>();
    SmartFoxPublicMessage = in.Get<SmartFoxPublicMessageSignal>();
    SmartFoxRoomAdd = in.Get<SmartFoxRoomAddSignal>();
    SmartFoxRoomGroupSubscribeError = in.Get<SmartFoxRoomGroupSubscribeErrorSignal>();
    SmartFoxRoomGroupSubscribe = in.Get<SmartFoxRoomGroupSubscribeSignal>();
    SmartFoxRoomGroupUnsubscribeError = in.Get<SmartFoxRoomGroupUnsubscribeErrorSignal>();
    SmartFoxRoomGroupUnsubscribe = in.Get<SmartFoxRoomGroupUnsubscribeSignal>();
    SmartFoxRoomJoinError = in.Get<SmartFoxRoomJoinErrorSignal>();
    SmartFoxRoomJoin = in.Get<SmartFoxRoomJoinSignal>();
    SmartFoxRoomRemove = in.Get<SmartFoxRoomRemoveSignal>();
    SmartFoxRoomVariablesUpdate = in.Get<SmartFoxRoomVariablesUpdateSignal>();
    SmartFoxUserEnterRoom = in.Get<SmartFoxUserEnterRoomSignal>();
    SmartFoxUserExitRoom = in.Get<SmartFoxUserExitRoomSignal>();
    SmartFoxUserVariablesUpdate = in.Get<SmartFoxUserVariablesUpdateSignal>();
    Disconnect = in.Get<DisconnectSignal>();
}

// Cannot be part of the constructor: shared_from_this needs a shared_ptr that already owns the
// service. Without a scene root it stops before the view is made, and PumpObject then returns
// null.
void SmartFoxService::PostConstruct() {
    ConnectionRegistry::SmartFoxService =
        std::static_pointer_cast<ISmartFoxService>(shared_from_this());
    framework::SOManager::SmartFoxService =
        ConnectionRegistry::Unowned(static_cast<ISmartFoxService*>(this));
    ForgetNavigation();
    if (Disconnect) {
        // Only marks the log-out. The queued login is dropped by the next Reset, which reads the
        // flag and clears it.
        Disconnect->AddListener(base::MakeHandle(this), [this] {
            // A log-out: the held login belongs to the old session too.
            loggedOut_ = true;
            ForgetNavigation();
        });
    }
    auto* root = contextView_ ? dynamic_cast<engine::SceneObject*>(&contextView_->Node()) : nullptr;
    if (!root) return;
    engine::SceneObject* object = root->GetScene().CreateObject("SmartFoxView", root);
    auto* view = object->Add<SmartFoxView>();
    // The view belongs to the scene and may report a quit after the service is gone, so it gets a
    // handle to check instead of this.
    view->onQuit = [handle = base::MakeHandle(this)] {
        if (auto* self = handle.Get()) self->OnApplicationQuit();
    };
    view_ = base::MakeHandle(object);
}

engine::SceneObject* SmartFoxService::PumpObject() const {
    return view_.Get();
}

void SmartFoxService::OnApplicationQuit() {
    // Unhooks the callback before disconnecting, so the view cannot bring the service here a
    // second time.
    if (auto* object = view_.Get())
        if (auto* view = object->Find<SmartFoxView>()) view->onQuit = nullptr;
    if (client_) client_->Disconnect();
}

// Seconds from the scene clock, or from the steady clock when there is no scene root. The two have
// different starting points, so only the difference of two readings from the same clock means
// anything: 12.0 at Connect and 12.4 at OnConnection make 0.4 s.
double SmartFoxService::Now() const {
    if (auto* root =
            contextView_ ? dynamic_cast<engine::SceneObject*>(&contextView_->Node()) : nullptr)
        return root->GetScene().GetTime().RealTimeSinceStart();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// For log lines: "null" stands for no user, and an empty text for a user without a screen name.
std::string SmartFoxService::Describe(const gameserver::UserPtr& user) const {
    if (!user) return "null";
    return UserHelper::ScreenName(user).value_or("");
}

// Runs in the constructor and after a lost connection. It clears what belongs to the signed-in
// user, retires the old client and wires up a new one. Both request queues survive, apart from a
// login held across a log-out, so waiting requests can still go out in the next session.
void SmartFoxService::Reset() {
    me_.reset();
    settings_.reset();
    data_.reset();
    email_.reset();
    if (client_) {
        if (client_->IsConnected()) client_->Disconnect();
        client_->RemoveAllEventListeners();
        // Log listeners are removed one by one by the level and id noted when they were added. The
        // ids belong to the old client, so the list has to be emptied before the new one adds its
        // own.
        for (auto [level, id] : logListeners_) client_->RemoveLogListener(level, id);
        logListeners_.clear();
        // Reset can run inside the old client's own ProcessEvents, by way of OnConnectionLost.
        // Keeping a reference here stops that client from being destroyed while its call is still
        // on the stack.
        retired_.push_back(client_);
    }
    // The client's own dump stays off: it would print the Apple e-mail and display name of the
    // login; our diagnostic lines below follow Log and LogFull instead.
    client_ = std::make_shared<gameserver::GameServerClient>(false);
    // Readers that get the client through the registry must not go on with the retired one.
    ConnectionRegistry::SetClient(client_);
    Log::Info("Smartfox Version : ", gameserver::GameServerClient::Version());
    // Read once for each client: turning logFull_ on later adds these listeners only at the next
    // Reset. The listener tests both flags for each line, so turning both off silences it at once.
    if (logFull_) {
        for (auto level : {base::LogLevel::Error, base::LogLevel::Warning, base::LogLevel::Info,
                           base::LogLevel::Debug}) {
            int id = client_->AddLogListener(level, [this](const std::string& text) {
                if ((log_ || logFull_) && !text.empty()) Log::Info("OnLog => ", text);
            });
            logListeners_.emplace_back(level, id);
        }
    }
    AddClientListeners();
    // After a plain connection loss the flag is false, and a waiting login stays queued for the
    // next connection.
    if (loggedOut_) {
        // The login held for the old session would sign the next one in with the old record.
        std::erase_if(immediateQueue_, [](const gameserver::Request& r) {
            return std::holds_alternative<gameserver::LoginRequest>(r);
        });
        loggedOut_ = false;
    }
}

// Each new client starts without listeners, so Reset calls this every time. All types share one
// lambda, and a type that is not in kAll never reaches HandleEvent.
void SmartFoxService::AddClientListeners() {
    for (const char* type : Ev::kAll)
        client_->AddEventListener(type, [this](const Event& e) { HandleEvent(e); });
}

void SmartFoxService::ProcessEvents() {
    // Frees the clients that Reset parked during an earlier pass, whose ProcessEvents has returned
    // by now. For that reason this must not be called from inside an event handler.
    retired_.clear();
    if (client_) client_->ProcessEvents();
}

// Compares the type's text and runs the first handler that matches; an unknown type is ignored. A
// new event needs its line here and its type in kAll.
void SmartFoxService::HandleEvent(const Event& e) {
    const std::string& t = e.Type;
    if (t == Ev::kExtensionResponse) return OnExtensionResponse(e);
    if (t == Ev::kConnection) return OnConnection(e);
    if (t == Ev::kConnectionLost) return OnConnectionLost(e);
    if (t == Ev::kLogin) return OnLogin(e);
    if (t == Ev::kLoginError) return OnLoginError(e);
    if (t == Ev::kLogout) return OnLogout(e);
    if (t == Ev::kPingPong) return OnPingPong(e);
    if (t == Ev::kUserVariablesUpdate) return OnUserVariablesUpdate(e);
    if (t == Ev::kUserEnterRoom) return OnUserEnterRoom(e);
    if (t == Ev::kUserExitRoom) return OnUserExitRoom(e);
    if (t == Ev::kRoomJoin) return OnRoomJoin(e);
    if (t == Ev::kRoomJoinError) return OnRoomJoinError(e);
    if (t == Ev::kRoomAdd) return OnRoomAdd(e);
    if (t == Ev::kRoomRemove) return OnRoomRemove(e);
    if (t == Ev::kRoomGroupSubscribe) return OnRoomGroupSubscribe(e);
    if (t == Ev::kRoomGroupSubscribeError) return OnRoomGroupSubscribeError(e);
    if (t == Ev::kRoomGroupUnsubscribe) return OnRoomGroupUnsubscribe(e);
    if (t == Ev::kRoomGroupUnsubscribeError) return OnRoomGroupUnsubscribeError(e);
    if (t == Ev::kRoomVariablesUpdate) return OnRoomVariablesUpdate(e);
    if (t == Ev::kInvitation) return OnInvitation(e);
    if (t == Ev::kInvitationReply) return OnInvitationReply(e);
    if (t == Ev::kInvitationReplyError) return OnInvitationReplyError(e);
    if (t == Ev::kAdminMessage) return OnAdminMessage(e);
    if (t == Ev::kPrivateMessage) return OnPrivateMessage(e);
    if (t == Ev::kPublicMessage) return OnPublicMessage(e);
}

// Does nothing while a connection is up or being made, so repeated calls are harmless. Without an
// address it only logs and returns, and the caller has to try again once the configuration is
// loaded.
void SmartFoxService::Connect() {
    if (client_->IsConnecting() || client_->IsConnected()) return;
    auto config = address_ ? address_->Address() : std::nullopt;
    if (!config) {
        Log::Warning("Connect without a loaded configuration");
        return;
    }
    // Taken before the attempt starts, because OnConnection subtracts it to report how long
    // connecting took.
    connectionStartTime_ = Now();
    if (log_ || logFull_)
        Log::Info("SmartFox Connecting to => ", config->host, ":", config->port,
                  ", Zone:", config->zone);
    // The port is narrowed to 16 bits, so the configuration has to keep it between 0 and 65535.
    client_->Connect(config->host, static_cast<std::uint16_t>(config->port), config->zone);
}

// May be called before the connection is up: the request then waits in the immediate queue until
// OnConnection flushes it. Without a host the parameters fall back to "en", an empty identifier
// and version 0.
void SmartFoxService::Login(const LoginCredentials& info) {
    auto params = SFSObject::NewInstance();
    params->PutBool("isApple", info.IsApple);
    // The three Apple fields are left out altogether for other logins, while the remaining keys
    // are present in each request.
    if (info.IsApple) {
        params->PutUtfString("appleIdToken", info.AppleIdToken);
        params->PutUtfString("appleDisplayName", info.AppleDisplayName);
        params->PutUtfString("appleEmail", info.AppleEmail);
    }
    params->PutBool("isFacebook", info.IsFacebook);
    params->PutBool("isGuest", info.IsGuest);
    params->PutUtfString("guest4fb", info.Guest);
    params->PutBool("skipPhp", info.SkipPHP);
    params->PutUtfString("password", info.Password);
    params->PutUtfString("language", host_ && host_->IsTurkish() ? "tr" : "en");
    params->PutBool("vesk", true);
    params->PutUtfString("ai", host_ ? host_->ApplicationIdentifier() : "");
    params->PutUtfString("platform", "android");
    params->PutInt("version", host_ ? host_->VersionAndroid() : 0);
    params->PutUtfString("dui", host_ ? host_->DeviceIdentifier() : "");

    auto config = address_ ? address_->Address() : std::nullopt;
    gameserver::LoginRequest request;
    request.userName = info.Id;
    request.password = info.Password;
    // The zone is read now and not when the request is sent, so a login that waits keeps the zone
    // of this moment, or an empty one if no address was loaded.
    request.zoneName = config ? config->zone : "";
    request.params = std::move(params);
    Send(std::move(request), SmartFoxQueueType::IMMEDIATE);
}

// While not connected no answer can arrive, so the result is dispatched at once with a null event,
// which listeners have to accept. While connected the result comes later through OnLogout.
void SmartFoxService::Logout() {
    if (!client_->IsConnected()) {
        if (SmartFoxLogoutResult) SmartFoxLogoutResult->Dispatch(EventPtr{});
        return;
    }
    if (log_ || logFull_) Log::Info("Trying to logout from SmartFox");
    Send(gameserver::LogoutRequest{}, SmartFoxQueueType::NONE);
}

// Builds a new record from me_ instead of changing the old one, so code that kept the earlier
// pointer no longer sees updates. Sound acts as a switch for the volume: 0 mutes, and any other
// value, say 3, gives 1.0.
void SmartFoxService::UpdateSettings() {
    settings_ = std::make_shared<UserSettingsHelper>(me_);
    if (host_) host_->SetMasterVolume(settings_->Sound() != 0 ? 1.0f : 0.0f);
}

// Sends the whole settings object, not only what changed. With NONE it goes out only while
// connected.
void SmartFoxService::SaveSettings() {
    if (!me_ || !settings_ || !settings_->Data) {
        Log::Warning("SaveSettings: the user has no settings object; nothing sent");
        return;
    }
    Send(gameserver::ExtensionRequest{SmartFoxExtensionCommands::SetUserSettings, settings_->Data,
                                      nullptr},
         SmartFoxQueueType::NONE);
}

void SmartFoxService::RequestEmail() {
    Send(gameserver::ExtensionRequest{SmartFoxExtensionCommands::SendEmail,
                                      SFSObject::NewInstance(), nullptr},
         SmartFoxQueueType::NONE);
}

// One match is enough: the client's own flag, the same object, the same name or the same id. A
// user delivered as a different object is therefore still recognised by name or id. Before login,
// and after Reset, me_ is null and the answer is false.
bool SmartFoxService::IsItMe(const gameserver::UserPtr& user) const {
    if (!me_ || !user) return false;
    return user->IsItMe() || user == me_ || user->Name() == me_->Name() || user->Id() == me_->Id();
}

bool SmartFoxService::IsItMe(const std::string& name) const {
    return me_ && name == me_->Name();
}
bool SmartFoxService::IsItMe(std::int32_t id) const {
    return me_ && id == me_->Id();
}

// A missing receipt or recipient is sent as an empty string, so the server finds all five keys in
// each report. The report needs a live connection, since NONE holds nothing back.
void SmartFoxService::PurchaseCompleted(const std::string& id, const std::string& transactionId,
                                        const std::optional<std::string>& receipt,
                                        const std::optional<std::string>& forWhom) {
    auto params = SFSObject::NewInstance();
    params->PutUtfString("id", id);
    params->PutUtfString("tid", transactionId);
    params->PutUtfString("r", receipt.value_or(""));
    params->PutUtfString("fw", forWhom.value_or(""));
    params->PutUtfString("p", "google");
    Send(gameserver::ExtensionRequest{SmartFoxExtensionCommands::MobileBuyProduct, params, nullptr},
         SmartFoxQueueType::NONE);
}

// The queue type counts only while there is no connection; a connected client gets the request at
// once, even one marked AFTER_LOGIN. Otherwise AFTER_LOGIN waits for OnLogin, IMMEDIATE waits for
// OnConnection, and NONE is dropped with just the log line.
void SmartFoxService::Send(gameserver::Request request, SmartFoxQueueType queue) {
    if (client_ && client_->IsConnected()) {
        client_->Send(request);
        return;
    }
    Log::Info("Queued: ", QueueTypeName(queue));
    switch (queue) {
        case SmartFoxQueueType::AFTER_LOGIN:
            loginQueue_.push_back(std::move(request));
            break;
        case SmartFoxQueueType::IMMEDIATE:
            // At most one login waits: the newest record wins.
            if (std::holds_alternative<gameserver::LoginRequest>(request))
                std::erase_if(immediateQueue_, [](const gameserver::Request& r) {
                    // Two offline logins A and then B leave only B, placed behind the other
                    // waiting requests.
                    return std::holds_alternative<gameserver::LoginRequest>(r);
                });
            immediateQueue_.push_back(std::move(request));
            break;
        case SmartFoxQueueType::NONE:
            break;
    }
}

// Empties the queue before sending, so a request queued during the loop lands in the fresh queue
// and is not picked up by this pass. The held ones go out in their old order and with NONE, so
// they are never queued again.
void SmartFoxService::Flush(std::deque<gameserver::Request>& queue) {
    std::deque<gameserver::Request> held;
    held.swap(queue);
    for (auto& request : held) Send(std::move(request), SmartFoxQueueType::NONE);
}

// --- Client events ---------------------------------------------------------------------------

void SmartFoxService::OnConnection(const Event& e) {
    const bool success = e.GetBool("success");
    const float seconds = static_cast<float>(Now() - connectionStartTime_);
    if (log_ || logFull_) Log::Info("OnConnection: ", success ? "true" : "false", " ", seconds);
    if (SmartFoxConnectionResult) SmartFoxConnectionResult->Dispatch(success, seconds, Share(e));
    // Also reached after a failed attempt. The client is then not connected, so the queue is
    // emptied without anything being sent.
    Flush(immediateQueue_);
}

// The order matters. Reason and event are copied first, since Reset retires the client they came
// from. Reset then runs before the dispatch, so listeners already find a new, unconnected client
// and no signed-in user, and can start connecting again.
void SmartFoxService::OnConnectionLost(const Event& e) {
    const std::string reason = e.GetString("reason");
    if (log_ || logFull_) Log::Info("OnConnectionLost: ", reason);
    auto shared = Share(e);
    Reset();
    ForgetNavigation();
    if (SmartFoxConnectionLost) SmartFoxConnectionLost->Dispatch(reason, shared);
}

// me_ has to be set before UpdateSettings, which builds the record from it. User, settings and
// data are all in place before the signal, so listeners can read them from the service; requests
// held for the login follow last.
void SmartFoxService::OnLogin(const Event& e) {
    me_ = e.GetUser("user");
    UpdateSettings();
    data_ = e.GetObject("data");
    // Listeners can rely on an object here, empty if the answer had none.
    if (!data_) data_ = SFSObject::NewInstance();
    if (log_ || logFull_) Log::Info("OnLogin: ", Describe(me_));
    if (SmartFoxLoginResult) SmartFoxLoginResult->Dispatch(me_, data_, Share(e));
    Flush(loginQueue_);
}

// Changes no state: requests in the login queue go on waiting for a login that succeeds.
void SmartFoxService::OnLoginError(const Event& e) {
    if (log_ || logFull_)
        Log::Info("OnLoginError: ", e.GetShort("errorCode"), " ", e.GetString("errorMessage"));
    if (SmartFoxLoginError)
        SmartFoxLoginError->Dispatch(e.GetShort("errorCode"), e.GetString("errorMessage"),
                                     Share(e));
}

// Passes the event on and leaves user and settings in place; they are cleared by the next Reset.
void SmartFoxService::OnLogout(const Event& e) {
    if (log_ || logFull_) Log::Info("OnLogout");
    if (SmartFoxLogoutResult) SmartFoxLogoutResult->Dispatch(Share(e));
}

void SmartFoxService::OnPingPong(const Event& e) {
    if (log_ || logFull_) Log::Info("OnPingPong: ", e.GetInt("lagValue"));
    if (SmartFoxPingPong) SmartFoxPingPong->Dispatch(e.GetInt("lagValue"), Share(e));
}

// An update without changed names is logged but not dispatched. When the signed-in user's settings
// variable is among the names, the record is rebuilt before the signal, so listeners see the new
// settings.
void SmartFoxService::OnUserVariablesUpdate(const Event& e) {
    auto names = e.GetStrings("changedVars");
    auto user = e.GetUser("user");
    if (log_ || logFull_) Log::Info("OnUserVariablesUpdate: ", Describe(user), " ", names.size());
    if (names.empty()) return;
    // The settings object may arrive after the login answer: the record follows it.
    if (me_ && IsItMe(user) &&
        std::find(names.begin(), names.end(), UserSettingsHelper::SETTINGS) != names.end())
        UpdateSettings();
    if (SmartFoxUserVariablesUpdate) SmartFoxUserVariablesUpdate->Dispatch(user, names, Share(e));
}

void SmartFoxService::OnUserEnterRoom(const Event& e) {
    auto room = e.GetRoom("room");
    auto user = e.GetUser("user");
    if (log_ || logFull_)
        Log::Info("OnUserEnterRoom: user:", Describe(user), " room:", RoomText(room));
    if (SmartFoxUserEnterRoom) SmartFoxUserEnterRoom->Dispatch(room, user, Share(e));
}

void SmartFoxService::OnUserExitRoom(const Event& e) {
    auto room = e.GetRoom("room");
    auto user = e.GetUser("user");
    if (log_ || logFull_)
        Log::Info("OnUserExitRoom: user:", Describe(user), " room:", RoomText(room));
    // The arguments come in the order UserExitRoomCommand::SetValues takes them: room, user,
    // event.
    if (SmartFoxUserExitRoom) SmartFoxUserExitRoom->Dispatch(room, user, Share(e));
}

void SmartFoxService::OnRoomJoin(const Event& e) {
    auto room = e.GetRoom("room");
    if (log_ || logFull_) Log::Info("OnRoomJoin: ", RoomText(room));
    if (SmartFoxRoomJoin) SmartFoxRoomJoin->Dispatch(room, Share(e));
    // Only joining a salon moves a navigation walk forward; the lobby and game rooms do not count
    // as a step. It comes after the signal has been dispatched.
    if (room && !room->IsGame() && room->Name() != kLobby) RoomNavigation::Next();
}

void SmartFoxService::OnRoomJoinError(const Event& e) {
    if (log_ || logFull_)
        Log::Info("OnRoomJoinError: ", e.GetShort("errorCode"), " ", e.GetString("errorMessage"));
    if (SmartFoxRoomJoinError)
        SmartFoxRoomJoinError->Dispatch(e.GetShort("errorCode"), e.GetString("errorMessage"),
                                        Share(e));
}

void SmartFoxService::OnRoomAdd(const Event& e) {
    auto room = e.GetRoom("room");
    if (log_ || logFull_) Log::Info("OnRoomAdd: ", RoomText(room));
    if (SmartFoxRoomAdd) SmartFoxRoomAdd->Dispatch(room, Share(e));
}

void SmartFoxService::OnRoomRemove(const Event& e) {
    auto room = e.GetRoom("room");
    if (log_ || logFull_) Log::Info("OnRoomRemove: ", RoomText(room));
    if (SmartFoxRoomRemove) SmartFoxRoomRemove->Dispatch(room, Share(e));
}

void SmartFoxService::OnRoomGroupSubscribe(const Event& e) {
    const std::string group = e.GetString("groupId");
    // Stored before the dispatch, so listeners already read the new group from the registry.
    ConnectionRegistry::joinedGroup = group;
    if (log_ || logFull_) Log::Info("OnRoomGroupSubscribe: ", group);
    if (SmartFoxRoomGroupSubscribe)
        SmartFoxRoomGroupSubscribe->Dispatch(group, e.GetRooms("newRooms"), Share(e));
}

void SmartFoxService::OnRoomGroupSubscribeError(const Event& e) {
    // A failed subscription leaves no group recorded, even if one was recorded before.
    ConnectionRegistry::joinedGroup.clear();
    if (log_ || logFull_) Log::Info("OnRoomGroupSubscribeError: ", e.GetString("errorMessage"));
    if (SmartFoxRoomGroupSubscribeError)
        SmartFoxRoomGroupSubscribeError->Dispatch(e.GetShort("errorCode"),
                                                  e.GetString("errorMessage"), Share(e));
}

void SmartFoxService::OnRoomGroupUnsubscribe(const Event& e) {
    // Clears the record without comparing it with the group named in the event.
    ConnectionRegistry::joinedGroup.clear();
    const std::string group = e.GetString("groupId");
    if (log_ || logFull_) Log::Info("OnRoomGroupUnsubscribe: ", group);
    if (SmartFoxRoomGroupUnsubscribe) SmartFoxRoomGroupUnsubscribe->Dispatch(group, Share(e));
}

// joinedGroup stays as it is, because a failed unsubscribe leaves the group subscribed.
void SmartFoxService::OnRoomGroupUnsubscribeError(const Event& e) {
    if (log_ || logFull_) Log::Info("OnRoomGroupUnsubscribeError: ", e.GetString("errorMessage"));
    if (SmartFoxRoomGroupUnsubscribeError)
        SmartFoxRoomGroupUnsubscribeError->Dispatch(e.GetShort("errorCode"),
                                                    e.GetString("errorMessage"), Share(e));
}

void SmartFoxService::OnRoomVariablesUpdate(const Event& e) {
    auto room = e.GetRoom("room");
    auto names = e.GetStrings("changedVars");
    if (log_ || logFull_) Log::Info("OnRoomVariablesUpdate: ", RoomText(room), " ", names.size());
    // As with user variables, an update that names no variable is not passed on.
    if (names.empty()) return;
    if (SmartFoxRoomVariablesUpdate) SmartFoxRoomVariablesUpdate->Dispatch(room, names, Share(e));
}

void SmartFoxService::OnInvitation(const Event& e) {
    if (log_ || logFull_) Log::Info("OnInvitation: ");
    if (SmartFoxInvitation) SmartFoxInvitation->Dispatch(e.GetInvitation("invitation"), Share(e));
}

void SmartFoxService::OnInvitationReply(const Event& e) {
    auto invitee = e.GetUser("invitee");
    if (log_ || logFull_)
        Log::Info("OnInvitationReply: ", Describe(invitee), " ", e.GetInt("reply"));
    if (SmartFoxInvitationReply)
        SmartFoxInvitationReply->Dispatch(invitee, e.GetInt("reply"), e.GetObject("data"),
                                          Share(e));
}

void SmartFoxService::OnInvitationReplyError(const Event& e) {
    if (log_ || logFull_) Log::Info("OnInvitationReplyError: ", e.GetString("errorMessage"));
    if (SmartFoxInvitationReplyError)
        SmartFoxInvitationReplyError->Dispatch(e.GetShort("errorCode"), e.GetString("errorMessage"),
                                               Share(e));
}

void SmartFoxService::OnAdminMessage(const Event& e) {
    auto sender = e.GetUser("sender");
    auto data = e.GetObject("data");
    // Admin messages always reach listeners with a data object, unlike private messages and
    // invitation replies, whose data is passed on exactly as the event gives it and may need a
    // null check.
    if (!data) data = SFSObject::NewInstance();
    if (log_ || logFull_) Log::Info("OnAdminMessage: ", Describe(sender));
    if (SmartFoxAdminMessage)
        SmartFoxAdminMessage->Dispatch(sender, e.GetString("message"), data, Share(e));
}

void SmartFoxService::OnPrivateMessage(const Event& e) {
    auto sender = e.GetUser("sender");
    if (log_ || logFull_) Log::Info("OnPrivateMessage: ", Describe(sender));
    if (SmartFoxPrivateMessage)
        SmartFoxPrivateMessage->Dispatch(sender, e.GetString("message"), e.GetObject("data"),
                                         Share(e));
}

void SmartFoxService::OnPublicMessage(const Event& e) {
    auto room = e.GetRoom("room");
    auto sender = e.GetUser("sender");
    // A message without a usable sender is credited to the signed-in user, who is null before
    // login, so listeners still have to allow for a null sender.
    if (!sender || sender->Name().empty()) sender = me_;
    if (log_ || logFull_)
        Log::Info("OnPublicMessage: ", Describe(sender), " room:", RoomText(room));
    if (SmartFoxPublicMessage)
        SmartFoxPublicMessage->Dispatch(room, sender, e.GetString("message"), Share(e));
}

// The way in for the server extension's answers. The command text goes out with the signal, and
// handlers pick theirs by comparing it, as SetUserSettingsCommand does with "$SUS". Missing
// parameters become an empty object, so handlers need no null check.
void SmartFoxService::OnExtensionResponse(const Event& e) {
    const std::string command = e.GetString("cmd");
    auto params = e.GetObject("params");
    if (!params) params = SFSObject::NewInstance();
    // The full dump can be long and hold user data, so it takes logFull_; log_ alone prints just
    // the command.
    if (logFull_)
        Log::Info("OnExtensionResponse: ", command, " ", params->Dump());
    else if (log_)
        Log::Info("OnExtensionResponse: ", command);
    if (SmartFoxExtensionResponse) SmartFoxExtensionResponse->Dispatch(command, params, Share(e));
}

}  // namespace kolvar::connection
