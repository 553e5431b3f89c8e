/*
 * Waits for whichever comes first of three events, a room join, a join error or the timer, and
 * funnels them all into Done, which undoes the listeners and timer and lets the command go.
 */
#include "lobby/JoinRoomStartedCommand.h"

#include "framework/AlertView.h"
#include "framework/Platform.h"

namespace kolvar::lobby {

void JoinRoomStartedCommand::Inject(inject::Injector& in) {
    SmartFoxRoomJoin = in.Get<connection::SmartFoxRoomJoinSignal>();
    SmartFoxRoomJoinError = in.Get<connection::SmartFoxRoomJoinErrorSignal>();
    DestroyAlertViewWithId = in.Get<framework::DestroyAlertViewWithIdSignal>();
    ViewManagerService = in.Get<framework::IViewManagerService>();
}

void JoinRoomStartedCommand::Execute() {
    // Keeps the command alive after Execute returns; Done balances it with Release.
    Retain();
    auto self = base::MakeHandle(this);
    if (SmartFoxRoomJoin)
        SmartFoxRoomJoin->AddListener(
            self, [this](const connection::RoomPtr&, const connection::EventPtr&) { Done(false); });
    if (SmartFoxRoomJoinError)
        SmartFoxRoomJoinError->AddListener(
            self,
            [this](std::int16_t, const std::string&, const connection::EventPtr&) { Done(false); });
    // Without a tween manager there is no time limit, and the command waits for one of the two
    // signals.
    if (auto* tweens = framework::Platform::Current().tweens)
        timer_ = tweens->Delay(self, kTimeout, [this] { Done(true); });
}

void JoinRoomStartedCommand::Done(bool timedOut) {
    // Makes the clean-up and Release run once, even if a second event still gets through.
    if (done_) return;
    done_ = true;
    timer_.Kill();
    if (SmartFoxRoomJoin) SmartFoxRoomJoin->RemoveAllListeners(this);
    if (SmartFoxRoomJoinError) SmartFoxRoomJoinError->RemoveAllListeners(this);
    if (timedOut) {
        if (DestroyAlertViewWithId) DestroyAlertViewWithId->Dispatch(kTimeoutAlertId);
        if (ViewManagerService) ViewManagerService->Destroy<framework::LoadingView>();
    }
    Release();
}

}  // namespace kolvar::lobby
