#pragma once
// Base of every mediator: one per view instance, made and owned by the mediating context, living
// exactly as long as its view. The engine forwards the per-frame hooks while the view is active.

#include "platform/base/Handle.h"
#include "platform/inject/ViewNode.h"

namespace kolvar::inject {

class Mediator : public virtual base::Trackable {
public:
    virtual ~Mediator() = default;

    virtual void OnRegister() {}
    virtual void OnRemove() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // The mediated view, set before injection.
    base::Handle<IView> BaseView() const { return view_; }
    void SetBaseView(base::Handle<IView> view) { view_ = std::move(view); }

private:
    friend class MediationBinder;
    friend struct ViewLifecycle;
    base::Handle<IView> view_;
    MediationBinder* owner_ = nullptr;  // the binder that made it
};

// Base of a mediator of one view type: `View` is the typed handle of its view, set before
// injection.
template <typename V>
class MediatorOf : public Mediator {
public:
    using ViewType = V;
    base::Handle<V> View;
};

}  // namespace kolvar::inject
