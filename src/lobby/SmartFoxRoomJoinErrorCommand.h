#pragma once
// A refused room or table join closes the join-error alerts, now and once more a moment later
// (one raised by the same answer may open after this command ran). It tells the user nothing
// itself: the salon room screen hides its busy overlay on the same error.

#include <cstdint>
#include <memory>
#include <string>

#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"
#include "platform/tween/DelayedCall.h"

namespace kolvar::lobby {

class SmartFoxRoomJoinErrorCommand : public inject::Command {
public:
    static constexpr const char* kAlertId = "RoomJoinError";
    static constexpr double kSecondPass = 0.1;

    void SetValues(std::int16_t code, const std::string& message,
                   const connection::EventPtr& event) {
        Code = code;
        Message = message;
        Event = event;
    }
    void Inject(inject::Injector& in) {
        DestroyAlertViewWithId = in.Get<framework::DestroyAlertViewWithIdSignal>();
    }
    void Execute() override;

    std::int16_t Code = 0;
    std::string Message;
    connection::EventPtr Event;
    std::shared_ptr<framework::DestroyAlertViewWithIdSignal> DestroyAlertViewWithId;

private:
    void CloseAlerts() const;
    tween::DelayedCall again_;
};

}  // namespace kolvar::lobby
