#pragma once
// Push registration: waits 5 s after start, asks the push library whether it can be used, then
// reports the device token to the game server ("$DT") and subscribes to the topics the server
// names ("$FBT"). The token goes on the client kept in the shared state. Library callbacks may come
// from any thread; each is handed to the main thread before it touches anything. The token is never
// logged.

#include <atomic>
#include <memory>
#include <string>

#include "connection/SmartFoxExtensionCommands.h"
#include "platform/base/Handle.h"
#include "platform/gameserver/Event.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"
#include "platform/standins/PushMessaging.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::signin {

class FirebaseManager : public base::Trackable {
public:
    static constexpr double kStartDelaySeconds = 5.0;

    FirebaseManager(std::shared_ptr<standins::IPushMessaging> messaging,
                    std::shared_ptr<tween::TweenManager> tweens);
    ~FirebaseManager() override;

    // The component's start: the readiness check runs kStartDelaySeconds later.
    void Start();
    void SendToken(const std::string& caller);
    void Subscribe(const gameserver::SFSObject& data);

    bool IsActive() const { return active_; }
    const std::string& DependencyStatus() const { return status_; }

    // The instance in the scene, for the sign-in screen and the topic command.
    static base::Handle<FirebaseManager>& Instance();

private:
    void OnReadiness(bool available, const std::string& status);
    void OnTokenReceived(const std::string& token);

    std::shared_ptr<standins::IPushMessaging> messaging_;
    std::shared_ptr<tween::TweenManager> tweens_;
    bool active_ = false;
    std::string status_ = "Unavailable";
};

// "$FBT" in the response sequence: subscribes to the named topics; never ends the sequence.
class FirebaseTopicCommand : public inject::Command {
public:
    static constexpr const char* kActsOn = connection::SmartFoxExtensionCommands::FirebaseTopic;
    void SetValues(const std::string& command, const gameserver::SFSObjectPtr& data,
                   const gameserver::EventPtr&) {
        Command = command;
        Data = data;
    }
    void Execute() override;
    std::string Command;
    gameserver::SFSObjectPtr Data;
};

}  // namespace kolvar::signin
