#pragma once
// View types bound to mediator types, for one context. Each view that registers with the context
// gets its own mediator: made, given its view (`BaseView`, and `View` for a MediatorOf<V>),
// injected, then OnRegister, then OnEnabled when the view is active. The mediator lives until the
// view is destroyed.

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "platform/inject/DeferredFree.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/Mediator.h"
#include "platform/inject/TypeName.h"
#include "platform/inject/ViewNode.h"

namespace kolvar::inject {

namespace detail {

using MakeMediatorFn = std::unique_ptr<Mediator> (*)(IView&, Injector&);

template <typename V, typename M>
std::unique_ptr<Mediator> MakeMediator(IView& view, Injector& in) {
    auto mediator = std::make_unique<M>();
    mediator->SetBaseView(view.ViewHandle());
    if constexpr (requires { typename M::ViewType; }) {
        mediator->View = view.ViewHandle().template As<typename M::ViewType>();
    }
    if constexpr (HasInject<M>) mediator->Inject(in);
    if constexpr (HasPostConstruct<M>) mediator->PostConstruct();
    return mediator;
}

}  // namespace detail

class MediationBinder {
public:
    explicit MediationBinder(InjectionBinder& injection);
    ~MediationBinder();
    MediationBinder(const MediationBinder&) = delete;
    MediationBinder& operator=(const MediationBinder&) = delete;

    template <typename V, typename M>
    bool Bind() {
        static_assert(std::is_base_of_v<IView, V>, "views derive from IView");
        static_assert(std::is_base_of_v<Mediator, M>, "mediators derive from Mediator");
        return Add(std::type_index(typeid(V)), &detail::MakeMediator<V, M>, TypeName(typeid(M)));
    }
    bool HasBinding(std::type_index viewType) const { return bindings_.count(viewType) != 0; }

    // The view registers with this context (once; later calls do nothing).
    void Register(IView& view);
    // The view is being destroyed: OnDisabled when it was active, OnRemove, then the mediator goes.
    void Remove(IView& view, bool wasActive);

    size_t MediatorCount() const { return mediators_.size(); }

private:
    struct Entry {
        detail::MakeMediatorFn make;
        std::string name;
    };
    struct Live {
        std::unique_ptr<Mediator> mediator;
        base::Handle<IView> view;
    };

    bool Add(std::type_index viewType, detail::MakeMediatorFn make, std::string name);

    InjectionBinder& injection_;
    std::unordered_map<std::type_index, Entry> bindings_;
    std::unordered_map<const Mediator*, Live> mediators_;
    DeferredFree removed_;
};

}  // namespace kolvar::inject
