#pragma once
// What the sign-up and forgotten-password forms share: a request sent with the form body moved
// aside, and a watchdog that brings the body back with a notice when the server stays silent.

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/gameserver/SFSObject.h"
#include "signin/ScreenServices.h"

namespace kolvar::signin {

class ServerFormRequest {
public:
    static constexpr double kWatchdog = 20.0;
    static constexpr const char* kTimeout =
        framework::N_("İşlem zaman aşımına uğradı.\nLütfen daha sonra tekrar deneyiniz.");

    // `owner` is the form's mediator (the watchdog dies with it); `activate` shows or hides the
    // body; an answer under one of `answers` ends the wait.
    ServerFormRequest(const ScreenServices& s, base::Handle<base::Trackable> owner,
                      std::function<void(bool show)> activate,
                      std::initializer_list<const char*> answers);

    // The form's submission: busy overlay, body aside, the request, the click sound, the watchdog.
    void Submit(const char* command, const gameserver::SFSObjectPtr& params);
    // A request without overlay or sound; the body goes aside only when `hideBody`.
    void Ask(const char* command, const gameserver::SFSObjectPtr& params, bool hideBody);
    // Whatever arrived under `command`.
    void OnAnswer(const std::string& command);
    void Stop() { timer_.Kill(); }
    bool Running() const { return timer_.IsActive(); }

private:
    void Send(const char* command, const gameserver::SFSObjectPtr& params);

    const ScreenServices& s_;
    base::Handle<base::Trackable> owner_;
    std::function<void(bool)> activate_;
    std::vector<std::string> answers_;
    tween::DelayedCall timer_;
};

}  // namespace kolvar::signin
