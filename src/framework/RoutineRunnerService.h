#pragma once
// Runs routines for plain objects (services, commands) on a component of the context's root
// object, one runner per context. The first step runs inside StartRoutine.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/inject/CommandBinder.h"
#include "platform/inject/ContextView.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/Injector.h"
#include "platform/inject/MediationBinder.h"

namespace kolvar::framework {

class IRoutineRunnerService {
public:
    virtual ~IRoutineRunnerService() = default;
    virtual engine::RoutineHandle StartRoutine(engine::Routine routine) = 0;
    virtual void StopRoutine(const engine::RoutineHandle& routine) = 0;
    virtual void StopAllRoutines() = 0;
};

// Only the host of the runner's routines.
class RoutineRunnerComponent : public engine::Component {};

class RoutineRunnerService : public IRoutineRunnerService {
public:
    void Inject(inject::Injector& in) { contextView_ = in.Get<inject::ContextView>(); }
    void PostConstruct();

    engine::RoutineHandle StartRoutine(engine::Routine routine) override;
    void StopRoutine(const engine::RoutineHandle& routine) override;
    void StopAllRoutines() override;

    RoutineRunnerComponent* Behaviour() const { return behaviour_.Get(); }

private:
    std::shared_ptr<inject::ContextView> contextView_;
    base::Handle<RoutineRunnerComponent> behaviour_;
};

struct RoutineRunnerServiceConfig {
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::framework
