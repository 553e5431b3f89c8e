/*
 * Passes routines on to a component that PostConstruct adds to the context's root object. Inject
 * has to run first, since PostConstruct finds that root through the context view. The component is
 * held by handle: when it was never added or is gone, starting returns an empty routine handle and
 * stopping does nothing.
 */
#include "framework/RoutineRunnerService.h"

#include "platform/base/Log.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::framework {

void RoutineRunnerService::PostConstruct() {
    // A missing context view and a node of another type both end in the error branch, which leaves
    // behaviour_ empty.
    auto* root = contextView_ ? dynamic_cast<engine::SceneObject*>(&contextView_->Node()) : nullptr;
    if (!root) {
        base::Log::Error("RoutineRunnerService: the context view is not a scene object");
        return;
    }
    behaviour_ = base::MakeHandle(root->Add<RoutineRunnerComponent>());
}

engine::RoutineHandle RoutineRunnerService::StartRoutine(engine::Routine routine) {
    if (auto* b = behaviour_.Get()) return b->StartRoutine(std::move(routine));
    return {};
}

void RoutineRunnerService::StopRoutine(const engine::RoutineHandle& routine) {
    if (auto* b = behaviour_.Get()) b->StopRoutine(routine);
}

void RoutineRunnerService::StopAllRoutines() {
    if (auto* b = behaviour_.Get()) b->StopAllRoutines();
}

void RoutineRunnerServiceConfig::Configure(inject::CommandBinder&,
                                           inject::InjectionBinder& injection,
                                           inject::MediationBinder&) {
    injection.BindSingleton<IRoutineRunnerService, RoutineRunnerService>(inject::Sharing::Local);
}

}  // namespace kolvar::framework
