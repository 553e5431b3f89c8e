#pragma once
// The card game's start: its view manager loads from Views/Kolvar/ under the card game's canvas,
// and the waiting overlay is locked and kept in front of the card game's other views.

#include <memory>

#include "framework/IViewManagerService.h"
#include "platform/inject/Command.h"
#include "platform/inject/ContextView.h"
#include "platform/inject/Injector.h"

namespace kolvar::cardgame {

class InitCommand : public inject::Command {
public:
    void Inject(inject::Injector& in) {
        ContextView = in.Get<inject::ContextView>();
        ViewManagerService = in.Get<framework::IViewManagerService>();
    }
    void Execute() override;

    std::shared_ptr<inject::ContextView> ContextView;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
};

}  // namespace kolvar::cardgame
