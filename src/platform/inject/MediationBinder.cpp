/*
 * Drives the life of mediators: a registering view is injected, its type picks a factory, and the
 * mediator made is stored and then called through its hooks. The raw pointer held by the view is
 * also the key into mediators_, which is how Remove gets from a view to the owning entry.
 * Injection, factory and hook calls run through Guarded, so a throw is logged and the steps after
 * it still run.
 */
#include "platform/inject/MediationBinder.h"

#include "platform/base/Log.h"

namespace kolvar::inject {

using base::Log;

namespace {

template <typename F>
void Guarded(const char* what, const std::string& name, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        base::Log::Error(what, " of ", name, " threw: ", e.what());
    } catch (...) {
        base::Log::Error(what, " of ", name, " threw");
    }
}

}  // namespace

MediationBinder::MediationBinder(InjectionBinder& injection) : injection_(injection) {}

MediationBinder::~MediationBinder() {
    // Contexts outlive their views in the client; when one goes first (tests), no view keeps a
    // pointer to a freed mediator.
    for (auto& [mediator, live] : mediators_) {
        if (IView* view = live.view.Get(); view && view->ViewMediator() == mediator)
            view->SetViewMediator(nullptr);
    }
}

bool MediationBinder::Add(std::type_index viewType, detail::MakeMediatorFn make, std::string name) {
    if (bindings_.count(viewType) != 0) {
        base::Log::Error("mediation binding of ", TypeName(viewType), " refused: already bound");
        return false;
    }
    bindings_.emplace(viewType, Entry{make, std::move(name)});
    return true;
}

void MediationBinder::Register(IView& view) {
    if (view.registered_) return;
    view.registered_ = true;
    const std::string viewName = TypeName(view.ViewType());
    Guarded("injection", viewName, [&] {
        Resolution resolution;
        Injector in(injection_, resolution);
        view.Inject(in);
    });

    auto binding = bindings_.find(view.ViewType());
    if (binding == bindings_.end()) {
        base::Log::Debug("no mediator bound for ", viewName);
        return;
    }
    std::unique_ptr<Mediator> made;
    Guarded("making the mediator", viewName, [&] {
        // A fresh Resolution keeps a cycle that broke the view's own injection from failing the
        // mediator's as well.
        Resolution resolution;
        Injector in(injection_, resolution);
        made = binding->second.make(view, in);
    });
    // Still null when the factory threw; the view then stays registered but has no mediator.
    if (!made) return;

    Mediator* mediator = made.get();
    mediator->owner_ = this;
    // Taken before the hooks run: if OnRegister leads to Remove, Invalidate makes this handle test
    // false, and the view is not touched again.
    base::Handle<Mediator> alive = base::MakeHandle(mediator);
    const std::string& name = binding->second.name;
    view.SetViewMediator(mediator);
    // Stored before OnRegister, so that a Remove from inside the hook finds the entry.
    mediators_.emplace(mediator, Live{std::move(made), view.ViewHandle()});
    Guarded("OnRegister", name, [&] { mediator->OnRegister(); });
    // OnRegister may have destroyed its own view.
    if (alive && view.ViewActiveInHierarchy())
        Guarded("OnEnabled", name, [&] { mediator->OnEnabled(); });
}

void MediationBinder::Remove(IView& view, bool wasActive) {
    Mediator* mediator = view.ViewMediator();
    auto it = mediators_.find(mediator);
    if (!mediator || it == mediators_.end()) return;
    const std::string name = TypeName(typeid(*mediator));
    if (wasActive) Guarded("OnDisabled", name, [&] { mediator->OnDisabled(); });
    Guarded("OnRemove", name, [&] { mediator->OnRemove(); });
    view.SetViewMediator(nullptr);
    // Handles to it die now; the memory waits for the next frame, since this may run inside one
    // of the mediator's own handlers.
    mediator->Invalidate();
    // Looked up afresh because the hooks may have added or removed mediators, which can invalidate
    // the earlier iterator.
    auto found = mediators_.find(mediator);
    if (found == mediators_.end()) return;
    removed_.Add(std::shared_ptr<Mediator>(std::move(found->second.mediator)));
    mediators_.erase(found);
}

}  // namespace kolvar::inject
