#pragma once
// A context: an injection, a command and a mediation binder living on a context view (a scene
// object). The first context of the process is the root of the shared bindings; later ones join
// it. Building one is synchronous:
//   A. become the root, or join it; B. make the binders;
//   C. bind ContextStartedSignal (this context only) once to ContextStartedCommand and ContextView,
//      then run the configure functions in order;
//   D. register every view already under the context view (the nearest context wins);
//   E. dispatch ContextStartedSignal.
// The (view, configure, StartMode::WhenTold) form stops after B until Start() is called.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/MediationBinder.h"
#include "platform/inject/ViewNode.h"

namespace kolvar::inject {

using ConfigureFn = std::function<void(CommandBinder&, InjectionBinder&, MediationBinder&)>;

enum class StartMode { Now, WhenTold };

class Context {
public:
    Context(INode& contextView, std::vector<ConfigureFn> configure,
            StartMode mode = StartMode::Now);
    virtual ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Steps C to E; nothing when already started.
    void Start();
    bool Started() const { return started_; }

    bool IsRoot() const { return injection_->IsRoot(); }
    INode& View() const { return view_; }

    InjectionBinder& Injection() { return *injection_; }
    CommandBinder& Commands() { return *commands_; }
    MediationBinder& Mediation() { return *mediation_; }

    // The context mediating a view: the one on its nearest ancestor, its own object included.
    static Context* Of(const IView& view);

    // Tests only: forget the process-wide root, so the next context created becomes a new root.
    // Contexts still alive keep the old shared table.
    static void ResetRootForTests();

private:
    INode& view_;
    std::vector<ConfigureFn> configure_;
    std::unique_ptr<InjectionBinder> injection_;
    std::unique_ptr<CommandBinder> commands_;
    std::unique_ptr<MediationBinder> mediation_;
    bool started_ = false;
};

}  // namespace kolvar::inject
