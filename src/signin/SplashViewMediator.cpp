/*
 * Runs the start-up sequence: load the configuration, connect, then replace the splash with the
 * sign-in screen. OnRegister starts Init, whose promise leads to OnConfigLoaded, and the
 * connection signal leads on to OnConnectionResult. A failure at any of these steps goes through
 * ConnectionProblem to the maintenance screen, whose retry starts again from Init. The result
 * listener lives for one attempt, tracked by resultToken_.
 */
#include "signin/SplashViewMediator.h"

#include "framework/SOManager.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::signin {

using framework::SOManager;
using widgets::OnClick;
using widgets::SetPlaceholder;
using widgets::SetText;
using widgets::TextOf;

void SplashViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    config_ = in.Get<IConfigLoaderService>();
    internet_ = in.Get<framework::IInternetStatusService>();
    connectionResult_ = in.Get<connection::SmartFoxConnectionResultSignal>();
    connectionLost_ = in.Get<connection::SmartFoxConnectionLostSignal>();
}

void SplashViewMediator::OnRegister() {
    if (internet_) internet_->Check();
    Init();
}

void SplashViewMediator::OnRemove() {
    if (connectionResult_ && resultToken_) connectionResult_->RemoveListener(resultToken_);
}

void SplashViewMediator::Init() {
    if (!config_) return ConnectionProblem();
    auto self = base::MakeHandle(static_cast<base::Trackable*>(this));
    auto promise = config_->Load();
    // The load can end after the splash has gone, so both callbacks are registered with a handle
    // to this mediator as well as the raw pointer they capture.
    promise->Then(self, [this](const std::shared_ptr<ConfigVO>& c) { OnConfigLoaded(c); });
    promise->OnFail(self, [this](const std::string&) { ConnectionProblem(); });
}

void SplashViewMediator::ShowMaintenance(const std::string& text) {
    if (!s_.Views) return;
    auto* view = s_.Views->Get<MaintenanceView>(true);
    if (!view) return;
    // The retry runs after this screen and possibly the splash are gone: it holds only shared
    // services, never this mediator.
    std::weak_ptr<framework::IViewManagerService> views = s_.Views;
    std::weak_ptr<connection::ISmartFoxService> smartFox = s_.SmartFox;
    auto tweens = s_.Tweens();
    auto self = base::MakeHandle(static_cast<base::Trackable*>(this));
    view->SetRetry(text, [this, self, views, smartFox, tweens] {
        // The order matters: the maintenance screen goes first, then the old connection is reset,
        // and Init runs again only after kRetryDelay. The delay is started only while the handle
        // to this mediator still holds.
        if (auto v = views.lock()) v->Destroy<MaintenanceView>();
        if (auto sf = smartFox.lock()) sf->Reset();
        if (tweens && self) tweens->Delay(self, kRetryDelay, [this] { Init(); });
    });
}

void SplashViewMediator::ConnectionProblem() {
    ShowMaintenance(kConnectionProblem);
}

void SplashViewMediator::OnConfigLoaded(const std::shared_ptr<ConfigVO>& config) {
    if (!config) return ConnectionProblem();
    // Maintenance stops the sequence before any connection is tried, and shows the configured text
    // instead of the connection message.
    if (config->maintenance_active_android) return ShowMaintenance(config->maintenance_text);
    SOManager::Reset();
    if (connectionResult_) {
        // A retry passes through here again; dropping the earlier listener first keeps one
        // connection result from being handled twice.
        if (resultToken_) connectionResult_->RemoveListener(resultToken_);
        resultToken_ =
            connectionResult_->AddListener(this, &SplashViewMediator::OnConnectionResult);
    }
    if (s_.SmartFox) s_.SmartFox->Connect();
}

void SplashViewMediator::OnConnectionResult(const bool& ok, const float&,
                                            const gameserver::EventPtr&) {
    // The answer ends this attempt. Clearing the token leaves OnRemove nothing to remove when the
    // splash is destroyed below.
    if (connectionResult_ && resultToken_) connectionResult_->RemoveListener(resultToken_);
    resultToken_ = {};
    if (!ok) return ConnectionProblem();
    if (internet_) internet_->Check();
    auto views = s_.Views;
    auto* tweens = s_.Tweens();
    if (tweens && views) {
        // The sign-in screen comes after the splash is gone; a connection lost in between
        // cancels it (the loss road opens a new splash).
        auto call = tweens->Delay(tween::Owner::Process(), kLoginViewDelay,
                                  [views] { views->Create<LoginView>(); });
        if (connectionLost_)
            connectionLost_->AddOnce(
                [call](const std::string&, const gameserver::EventPtr&) mutable { call.Kill(); });
    }
    if (views) views->Destroy<SplashView>();  // destroys this mediator
}

}  // namespace kolvar::signin
