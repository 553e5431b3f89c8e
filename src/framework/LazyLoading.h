#pragma once
// The lazy-loading sweep: rows of long lists hear when they come into view or leave it, one row a
// frame, with a one-second rest between passes over all rows.

#include <map>
#include <memory>

#include "framework/LoggingComponent.h"
#include "platform/engine/Routine.h"
#include "platform/engine/View.h"
#include "platform/inject/CommandBinder.h"
#include "platform/inject/ContextView.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/Injector.h"
#include "platform/inject/MediationBinder.h"
#include "platform/inject/Mediator.h"

namespace kolvar::framework {

// A row that does its expensive work only once it is on screen. Implemented by a component or by
// a view's mediator.
class ILazyUIElement {
public:
    virtual ~ILazyUIElement() = default;
    virtual void OnLazyUIElement(bool visible, bool firstTime) = 0;
};

class ILazyLoadingService {
public:
    virtual ~ILazyLoadingService() = default;
    virtual void Init() = 0;
};

class LazyLoadingObserverView : public engine::View {};

class LazyLoadingService : public ILazyLoadingService {
public:
    static constexpr const char* kObjectName = "LazyLoadingObserverView";
    void Inject(inject::Injector& in) { contextView_ = in.Get<inject::ContextView>(); }
    void Init() override;

private:
    std::shared_ptr<inject::ContextView> contextView_;
    bool started_ = false;
};

class LazyLoadingObserverViewMediator : public LoggingMediatorOf<LazyLoadingObserverView> {
public:
    static constexpr double kRestSeconds = 1.0;

    void Inject(inject::Injector& in) { contextView_ = in.Get<inject::ContextView>(); }
    void Update() override;

    size_t TrackedCount() const { return elements_.size(); }

private:
    struct State {
        std::shared_ptr<const base::HandleCell> life;  // weak: a destroyed row is forgotten
        bool last = false;
        bool seenVisible = false;
        bool seenInvisible = false;
    };
    engine::Routine Pass();

    std::shared_ptr<inject::ContextView> contextView_;
    engine::RoutineHandle pass_;
    std::map<const void*, State> elements_;
};

struct LazyLoadingConfig {
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::framework
