#pragma once
// The main context on the scene's root object: the thirteen configure functions in their fixed
// order, then the main context's own tables of signals, commands and mediators.

#include <functional>
#include <string>
#include <vector>

#include "platform/inject/Context.h"

namespace kolvar::app {

class Context : public inject::Context {
public:
    explicit Context(inject::INode& view);
    Context(inject::INode& view, inject::StartMode mode);

    // The binding step of the main context after the configure functions.
    static void MapBindings(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                            inject::MediationBinder& mediation);
    // Called at the end of the binding step, before the context starts: the executable watches the
    // view manager's signals from here.
    static inline std::function<void(inject::InjectionBinder&)> OnBound;
    // The configure functions, in the order they run.
    static std::vector<inject::ConfigureFn> ConfigureFunctions();
};

// What start-up did, in order (configure functions, init steps); tests and the log read it.
struct StartupTrace {
    static std::vector<std::string>& Entries();
    static void Record(std::string entry);
};

}  // namespace kolvar::app
