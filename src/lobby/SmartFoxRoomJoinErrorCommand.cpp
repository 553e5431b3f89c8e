/*
 * Execute dispatches the close signal at once and, when tweens exist, again from a call delayed by
 * 0.1 seconds.
 */
#include "lobby/SmartFoxRoomJoinErrorCommand.h"

#include "framework/Platform.h"

namespace kolvar::lobby {

void SmartFoxRoomJoinErrorCommand::Execute() {
    CloseAlerts();
    auto* tweens = framework::Platform::Current().tweens;
    if (!tweens) return;
    // Paired with the Release in the delayed call, which itself holds only a weak handle.
    Retain();
    again_ = tweens->Delay(base::MakeHandle(this), kSecondPass, [this] {
        CloseAlerts();
        Release();
    });
}

void SmartFoxRoomJoinErrorCommand::CloseAlerts() const {
    if (DestroyAlertViewWithId) DestroyAlertViewWithId->Dispatch(kAlertId);
}

}  // namespace kolvar::lobby
