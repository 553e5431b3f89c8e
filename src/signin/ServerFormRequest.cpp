/*
 * Sends form requests and guards the latest with a single timer. Submit and Ask both end in Send,
 * which restarts the timer, and OnAnswer stops it when a listed command arrives.
 */
#include "signin/ServerFormRequest.h"

#include <algorithm>

namespace kolvar::signin {

using Colour = framework::AlertButtonVO::AlertButtonColor;

// The services are kept by reference, so they must outlive this object.
ServerFormRequest::ServerFormRequest(const ScreenServices& s, base::Handle<base::Trackable> owner,
                                     std::function<void(bool)> activate,
                                     std::initializer_list<const char*> answers)
    : s_(s),
      owner_(std::move(owner)),
      activate_(std::move(activate)),
      answers_(answers.begin(), answers.end()) {}

void ServerFormRequest::Submit(const char* command, const gameserver::SFSObjectPtr& params) {
    s_.ShowBusy();
    if (activate_) activate_(false);
    Send(command, params);
    s_.Click();
}

void ServerFormRequest::Ask(const char* command, const gameserver::SFSObjectPtr& params,
                            bool hideBody) {
    if (hideBody && activate_) activate_(false);
    Send(command, params);
}

void ServerFormRequest::Send(const char* command, const gameserver::SFSObjectPtr& params) {
    if (s_.SmartFox)
        s_.SmartFox->Send(gameserver::ExtensionRequest{command, params, nullptr},
                          connection::SmartFoxQueueType::NONE);
    // A new request restarts the wait: sent at seconds 0 and 15, the notice comes at 35, not at
    // 20.
    timer_.Kill();
    auto* tweens = s_.Tweens();
    if (!tweens) return;
    // Owned by the mediator: the captured services live exactly as long as the call can run.
    timer_ = tweens->Delay(owner_, kWatchdog, [this] {
        s_.HideBusy();
        if (activate_) activate_(true);
        s_.Alert(s_.T(kTimeout), Colour::Red, s_.T("KAPAT"));
    });
}

// Ends only the wait; the overlay and the body are left to the form. Unlisted commands leave the
// timer running.
void ServerFormRequest::OnAnswer(const std::string& command) {
    if (std::find(answers_.begin(), answers_.end(), command) != answers_.end()) Stop();
}

}  // namespace kolvar::signin
