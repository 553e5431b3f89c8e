/*
 * Registers the device for push messages in stages. Start schedules a readiness check, a positive
 * answer installs the handlers, and an arriving token is kept in SOManager and sent if the game
 * client is connected. Sending and subscribing do nothing until readiness has set active_.
 * Callbacks hold a handle to the manager and test it before use, so an answer that comes after its
 * destruction is dropped. FirebaseTopicCommand finds the manager through the static handle that
 * the constructor sets.
 */
#include "signin/FirebaseManager.h"

#include "connection/SmartFoxExtensionCommands.h"
#include "framework/SOManager.h"
#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/gameserver/GameServerClient.h"

namespace kolvar::signin {

using base::Log;
using base::MainThread;
using framework::SOManager;

base::Handle<FirebaseManager>& FirebaseManager::Instance() {
    static base::Handle<FirebaseManager> instance;
    return instance;
}

FirebaseManager::FirebaseManager(std::shared_ptr<standins::IPushMessaging> messaging,
                                 std::shared_ptr<tween::TweenManager> tweens)
    : messaging_(std::move(messaging)), tweens_(std::move(tweens)) {
    // A manager built later takes over this slot from an earlier one.
    Instance() = base::MakeHandle(this);
}

FirebaseManager::~FirebaseManager() {
    // Handlers are installed only after active_ is set, so an inactive manager has none to clear.
    if (active_ && messaging_) messaging_->ClearHandlers();
}

void FirebaseManager::Start() {
    Log::Info("Firebase : Start");
    auto self = base::MakeHandle(this);
    auto check = [self] {
        if (!self || !self->messaging_) return;
        self->messaging_->CheckReadiness([self](bool available, const std::string& status) {
            // Possibly a worker thread: only the hand-off happens here.
            MainThread::Post([self, available, status] {
                if (self) self->OnReadiness(available, status);
            });
        });
    };
    // Without a tween manager there is no timer to wait on, so the check runs at once.
    if (tweens_)
        tweens_->Delay(self, kStartDelaySeconds, check);
    else
        check();
}

void FirebaseManager::OnReadiness(bool available, const std::string& status) {
    status_ = status;
    if (!available) {
        Log::Warning("Firebase : Could not resolve all Firebase dependencies: ", status);
        return;
    }
    // Set before the handlers go in, because SendToken drops a token while this is false.
    active_ = true;
    auto self = base::MakeHandle(this);
    messaging_->SetHandlers(
        [self](const std::string& token) {
            MainThread::Post([self, token] {
                if (self) self->OnTokenReceived(token);
            });
        },
        [](const std::string&) {
            // A message changes nothing in the running client.
        });
}

void FirebaseManager::OnTokenReceived(const std::string& token) {
    SOManager::DeviceToken = token;
    SendToken("FirebaseManager");
}

void FirebaseManager::SendToken(const std::string& caller) {
    if (!active_ || SOManager::DeviceToken.empty()) return;
    auto client = SOManager::Client;
    // Nothing is queued here: the token stays in SOManager::DeviceToken, and a later call made
    // while connected sends it.
    if (!client || !client->IsConnected()) return;
    auto params = gameserver::SFSObject::NewInstance();
    params->PutUtfString("t", SOManager::DeviceToken);
    client->Send(gameserver::ExtensionRequest{connection::SmartFoxExtensionCommands::DeviceToken,
                                              params, nullptr});
    Log::Debug("Firebase : token sent (", caller, ")");
}

void FirebaseManager::Subscribe(const gameserver::SFSObject& data) {
    if (!active_ || !messaging_) return;
    auto topics = data.GetUtfStringArray("t");
    for (const auto& topic : topics) messaging_->Subscribe(topic);
}

void FirebaseTopicCommand::Execute() {
    // Other commands pass through untouched, and so does this one without data; neither case fails
    // the sequence.
    if (Command != kActsOn || !Data) return;
    auto& manager = FirebaseManager::Instance();
    if (manager) manager->Subscribe(*Data);
}

}  // namespace kolvar::signin
