/*
 * Keeps one current InternetStatus behind an interface and declares the signal, promise and
 * command types that travel with it. The service gets its signal and its routine runner through
 * Inject, so that call has to come before a method that uses either. The command is filled by
 * SetValues first and executed afterwards, with the alert signals and the localization service as
 * its injected helpers.
 */
#pragma once
// The client's idea of whether the network can be reached. A check never probes the network in
// this client: it marks the status reachable and answers so; the periodic loop exists for a real
// probe but nothing starts it.

#include <memory>
#include <vector>

#include "framework/AlertVO.h"
#include "framework/LocalizationService.h"
#include "framework/RoutineRunnerService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Promise.h"
#include "platform/inject/Signal.h"

namespace kolvar::framework {

// None is the value before anything has been recorded, so "not known yet" stays distinct from
// NotReachable.
enum class InternetStatus : int32_t { None = 0, NotReachable = 1, Reachable = 2 };

class InternetStatusChangedSignal : public inject::Signal<InternetStatus> {};

using InternetStatusPromise = std::shared_ptr<inject::Promise<InternetStatus>>;

class IInternetStatusService {
public:
    virtual ~IInternetStatusService() = default;
    virtual InternetStatus Status() const = 0;
    virtual void InitService() = 0;
    virtual void KillService() = 0;
    virtual InternetStatusPromise Check() = 0;
    virtual void SetStatus(InternetStatus status) = 0;
};

class InternetStatusService : public IInternetStatusService, public base::Trackable {
public:
    // delay_ begins at IntervalTestStart. The other two differ by a factor of twelve, 60 against
    // 5, so the reachable state has the much longer interval.
    static constexpr float IntervalTestStart = 1.0f;
    static constexpr float IntervalTestReachable = 60.0f;
    static constexpr float IntervalTestNotReachable = 5.0f;

    // Both members are null until this runs; afterwards the service shares their ownership.
    void Inject(inject::Injector& in) {
        changed_ = in.Get<InternetStatusChangedSignal>();
        runner_ = in.Get<IRoutineRunnerService>();
    }
    InternetStatus Status() const override { return status_; }
    void InitService() override;
    void KillService() override;
    InternetStatusPromise Check() override;
    void SetStatus(InternetStatus status) override;

    float CurrentDelay() const { return delay_; }

private:
    engine::Routine Test();
    engine::Routine Loop();

    std::shared_ptr<InternetStatusChangedSignal> changed_;
    std::shared_ptr<IRoutineRunnerService> runner_;
    InternetStatus status_ = InternetStatus::None;
    bool started_ = false;
    float delay_ = IntervalTestStart;
    engine::RoutineHandle routine_;
    bool testRunning_ = false;
    // Shared pointers keep a listed promise alive even when its caller has dropped its own copy.
    std::vector<InternetStatusPromise> promises_;
};

class InternetStatusChangedCommand : public inject::Command {
public:
    // Comes before Execute; until then Status is still None.
    void SetValues(InternetStatus status) { Status = status; }
    void Inject(inject::Injector& in);
    void Execute() override;

    InternetStatus Status = InternetStatus::None;
    std::shared_ptr<ShowAlertSignal> ShowAlert;
    std::shared_ptr<DestroyAlertViewWithIdSignal> DestroyAlertViewWithId;
    std::shared_ptr<ILocalizationService> LocalizationService;
};

struct InternetStatusConfig {
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::framework
