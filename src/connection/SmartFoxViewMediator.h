#pragma once
// Drives the client from the hidden "SmartFoxView" object: the event pump once a frame, the alive
// message every 10 s of real time while connected, the pause report, and switching the object
// (and its parent) back on 0.5 s after something switched it off.

#include <cstdint>
#include <memory>

#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxView.h"
#include "platform/engine/RoutineRunner.h"
#include "platform/gameserver/SFSObject.h"
#include "platform/inject/Injector.h"
#include "platform/inject/Mediator.h"

namespace kolvar::connection {

class SmartFoxViewMediator : public inject::MediatorOf<SmartFoxView> {
public:
    static constexpr std::int64_t kAliveIntervalMicros = 10'000'000;
    static constexpr double kReactivateSeconds = 0.5;

    void Inject(inject::Injector& in) { SmartFoxService = in.Get<ISmartFoxService>(); }
    void OnRegister() override;
    void OnRemove() override;
    void Update() override;
    void OnDisabled() override;
    void OnApplicationPause(bool paused) override;
    void SendAliveMessage();

    std::shared_ptr<ISmartFoxService> SmartFoxService;

private:
    std::int64_t RealMicros() const;

    // The one empty object every alive message carries.
    gameserver::SFSObjectPtr emptyParameters_ = gameserver::SFSObject::NewInstance();
    std::int64_t nextAliveMicros_ = 0;
    bool timerRunning_ = false;
    engine::RoutineHandle reactivate_;
};

}  // namespace kolvar::connection
