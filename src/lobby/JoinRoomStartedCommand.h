#pragma once
// A watchdog over one room or table join: the first join or join error of any room ends it
// quietly; a join that gets neither within kTimeout hides the busy overlay (and any time-out
// alert still open). One per join request, each with its own timer.

#include <memory>
#include <string>

#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/IViewManagerService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"
#include "platform/tween/DelayedCall.h"

namespace kolvar::lobby {

class JoinRoomStartedCommand : public inject::Command {
public:
    static constexpr double kTimeout = 10.0;
    static constexpr const char* kTimeoutAlertId = "RoomJoinTimeout";

    void SetValues(const std::string& roomName) { RoomName = roomName; }
    void Inject(inject::Injector& in);
    void Execute() override;

    std::string RoomName;
    std::shared_ptr<connection::SmartFoxRoomJoinSignal> SmartFoxRoomJoin;
    std::shared_ptr<connection::SmartFoxRoomJoinErrorSignal> SmartFoxRoomJoinError;
    std::shared_ptr<framework::DestroyAlertViewWithIdSignal> DestroyAlertViewWithId;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;

private:
    void Done(bool timedOut);

    tween::DelayedCall timer_;
    bool done_ = false;
};

}  // namespace kolvar::lobby
