#pragma once
// A lost connection destroys every view of the card game; the locked waiting overlay is only
// hidden. The main context resets everything else.

#include <memory>
#include <string>

#include "connection/SmartFoxSignals.h"
#include "framework/IViewManagerService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::cardgame {

class SmartFoxConnectionLostCommand : public inject::Command {
public:
    void SetValues(const std::string& reason, const connection::EventPtr&) { Reason = reason; }
    void Inject(inject::Injector& in) {
        ViewManagerService = in.Get<framework::IViewManagerService>();
    }
    void Execute() override {
        if (ViewManagerService) ViewManagerService->DestroyAll();
    }

    std::string Reason;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
};

}  // namespace kolvar::cardgame
