// The engine's calls at the points of a view component's life that mediation follows.

#include "platform/base/Log.h"
#include "platform/inject/Context.h"
#include "platform/inject/Mediator.h"
#include "platform/inject/TypeName.h"
#include "platform/inject/ViewNode.h"

namespace kolvar::inject {

namespace {

template <typename F>
void Guarded(const char* what, Mediator& mediator, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        base::Log::Error(what, " of ", TypeName(typeid(mediator)), " threw: ", e.what());
    } catch (...) {
        base::Log::Error(what, " of ", TypeName(typeid(mediator)), " threw");
    }
}

}  // namespace

void ViewLifecycle::Started(IView& view) {
    if (view.ViewRegistered()) return;
    Context* context = Context::Of(view);
    if (!context) {
        base::Log::Debug("view ", TypeName(view.ViewType()), " has no context above it");
        return;
    }
    // A context told to start later registers the views under it in its own start.
    if (context->Started()) context->Mediation().Register(view);
}

void ViewLifecycle::Enabled(IView& view) {
    if (Mediator* mediator = view.ViewMediator())
        Guarded("OnEnabled", *mediator, [&] { mediator->OnEnabled(); });
}

void ViewLifecycle::Disabled(IView& view) {
    if (Mediator* mediator = view.ViewMediator())
        Guarded("OnDisabled", *mediator, [&] { mediator->OnDisabled(); });
}

void ViewLifecycle::Destroyed(IView& view, bool wasActive) {
    Mediator* mediator = view.ViewMediator();
    if (!mediator || !mediator->owner_) return;
    mediator->owner_->Remove(view, wasActive);
}

}  // namespace kolvar::inject
