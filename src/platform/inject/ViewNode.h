#pragma once
// The narrow interface between the injection layer and the engine's scene. The engine's scene
// objects implement INode and its view components implement IView; the injection layer never sees
// the rest of the engine. The engine calls the ViewLifecycle hooks at the matching points of a
// view component's life, and forwards the per-frame hooks to the view's mediator.

#include <functional>
#include <typeindex>

#include "platform/base/Handle.h"

namespace kolvar::inject {

class Context;
class Injector;
class Mediator;
class MediationBinder;
class IView;

// A scene object, as contexts and mediation see it.
class INode {
public:
    virtual ~INode() = default;
    virtual INode* ParentNode() const = 0;
    // Visits the view components of this object and of its descendants, pre-order, inactive ones
    // included.
    virtual void VisitViews(const std::function<void(IView&)>& visit) = 0;

    // The context that lives on this object (its context view), if any. Set by the context.
    Context* HostedContext() const { return hostedContext_; }
    void SetHostedContext(Context* context) { hostedContext_ = context; }

private:
    Context* hostedContext_ = nullptr;
};

// A view component. Its exact type picks the mediator.
class IView : public virtual base::Trackable {
public:
    IView() = default;
    // A copy (a template's clone) is a new view: no mediator, not registered.
    IView(const IView& other) : base::Trackable(other) {}
    IView& operator=(const IView&) { return *this; }
    virtual ~IView() = default;
    virtual INode* ViewNode() const = 0;
    virtual std::type_index ViewType() const { return std::type_index(typeid(*this)); }
    virtual bool ViewActiveInHierarchy() const = 0;

    base::Handle<IView> ViewHandle() { return HandleOf<IView>(this); }

    // The mediator registered for this view, null before registration and after removal. Owned
    // by the mediating context.
    Mediator* ViewMediator() const { return mediator_; }
    void SetViewMediator(Mediator* mediator) { mediator_ = mediator; }

    // Called once when the view registers with its context, before its mediator is made; a view
    // that needs services or signals (the root component's BackSignal) overrides it.
    virtual void Inject(Injector& /*in*/) {}

    // True once the view has registered with a context (mediated or not).
    bool ViewRegistered() const { return registered_; }

private:
    friend class MediationBinder;
    Mediator* mediator_ = nullptr;
    bool registered_ = false;
};

// Called by the engine at the points of a view component's life that mediation follows.
struct ViewLifecycle {
    // The view's start: finds the mediating context (the nearest ancestor context view, the view's
    // own object included), makes and injects the mediator, calls OnRegister, then OnEnabled when
    // the view is active in the hierarchy. An unbound view type registers nothing.
    static void Started(IView& view);
    // Later enable and disable changes of the view (not the ones around start or destroy).
    static void Enabled(IView& view);
    static void Disabled(IView& view);
    // Inside the view's destruction, before the view's own destroy hook: OnDisabled (when
    // wasActive), then OnRemove; then the mediator is freed. Nothing for a view that never
    // registered.
    static void Destroyed(IView& view, bool wasActive);
};

}  // namespace kolvar::inject
