/*
 * Builds and starts a context on a scene object, and takes it down again. The constructor joins or
 * creates the shared binding table, makes the three binders and registers itself as the object's
 * host; Start then binds, configures, registers existing views and dispatches the start signal.
 * The table is owned by the injection binders using it, while the process-wide pointer only
 * observes it.
 */
#include "platform/inject/Context.h"

#include "platform/base/Log.h"
#include "platform/inject/ContextStartedCommand.h"
#include "platform/inject/ContextStartedSignal.h"
#include "platform/inject/ContextView.h"

namespace kolvar::inject {

namespace {

// Weak: the shared table lives as long as some context uses it, so once every context of a test
// has gone the next one starts a fresh root.
std::weak_ptr<detail::SharedScope>& CurrentScope() {
    static std::weak_ptr<detail::SharedScope> scope;
    return scope;
}

std::uint64_t NextOrder() {
    static std::uint64_t order = 0;
    return ++order;
}

}  // namespace

Context::Context(INode& contextView, std::vector<ConfigureFn> configure, StartMode mode)
    : view_(contextView), configure_(std::move(configure)) {
    // A.
    std::shared_ptr<detail::SharedScope> scope = CurrentScope().lock();
    const bool root = !scope;
    if (root) {
        // The static pointer is weak, so this local one must hold the new table until the
        // injection binder takes it over.
        scope = std::make_shared<detail::SharedScope>();
        CurrentScope() = scope;
    }
    // B.
    injection_ = std::make_unique<InjectionBinder>(std::move(scope), root);
    commands_ = std::make_unique<CommandBinder>(*injection_, NextOrder());
    mediation_ = std::make_unique<MediationBinder>(*injection_);
    if (view_.HostedContext()) base::Log::Error("a context already lives on this object");
    view_.SetHostedContext(this);
    if (mode == StartMode::Now) Start();
}

Context::~Context() {
    // Another context may have taken this object since; its registration is left alone.
    if (view_.HostedContext() == this) view_.SetHostedContext(nullptr);
    // The command binder refers to the injection binder, so the injection binder goes last.
    mediation_.reset();
    commands_.reset();
    injection_.reset();
}

void Context::Start() {
    if (started_) return;
    // Set before any configure function runs, so a nested Start does nothing.
    started_ = true;
    // C.
    injection_->BindSingleton<ContextStartedSignal>(Sharing::Local);
    injection_->BindValue(std::make_shared<ContextView>(view_));
    // Bound before the configure functions, so commands they append run after this one; they must
    // also bind with Once, or the append is refused.
    commands_->Bind<ContextStartedSignal, ContextStartedCommand>(BindingKind::Once);
    for (const ConfigureFn& configure : configure_) {
        try {
            configure(*commands_, *injection_, *mediation_);
        } catch (const std::exception& e) {
            // What the function bound before it threw stays bound, and the next function still
            // runs.
            base::Log::Error("a configure function threw: ", e.what());
        } catch (...) {
            base::Log::Error("a configure function threw");
        }
    }
    // D.
    // Collected first: registering may create or destroy views under the context view.
    std::vector<base::Handle<IView>> existing;
    view_.VisitViews([&](IView& view) {
        // Views under a nested context belong to that one and are skipped.
        if (Of(view) == this) existing.push_back(view.ViewHandle());
    });
    for (const auto& view : existing) {
        // An earlier registration may have destroyed this view; its handle then gives null.
        if (IView* live = view.Get()) mediation_->Register(*live);
    }
    // E.
    if (auto started = injection_->Get<ContextStartedSignal>()) started->Dispatch();
}

Context* Context::Of(const IView& view) {
    // The walk starts at the view's own node, so with context A above context B above the view, B
    // is found first.
    for (INode* node = view.ViewNode(); node; node = node->ParentNode()) {
        if (Context* context = node->HostedContext()) return context;
    }
    return nullptr;
}

void Context::ResetRootForTests() {
    CurrentScope().reset();
}

}  // namespace kolvar::inject
