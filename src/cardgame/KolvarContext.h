#pragma once
// The card game's context. It joins the main context (created first), so every shared service and
// signal resolves to the main context's instance; it owns its own view manager, navigation trail
// and routine runner, its model and hand signals, and binds its commands to the shared signals:
// the game interface, the lost connection and, as a sequence after the main context's, every
// extension response.

#include <vector>

#include "framework/SignalContext.h"

namespace kolvar::cardgame {

class KolvarContext : public framework::SignalContext {
public:
    explicit KolvarContext(inject::INode& view);
    KolvarContext(inject::INode& view, inject::StartMode mode);

    static void MapBindings(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                            inject::MediationBinder& mediation);
    static std::vector<inject::ConfigureFn> ConfigureFunctions();
};

}  // namespace kolvar::cardgame
