/*
 * A command whose Inject must run before Execute, because Execute reaches the view manager only
 * through the pointer stored there and does nothing while it is null.
 */
#pragma once
// Opens the table-settings dialog.

#include <memory>

#include "framework/IViewManagerService.h"
#include "platform/inject/Command.h"
#include "platform/inject/Injector.h"

namespace kolvar::cardgame {

class ShowGameSettingsCommand : public inject::Command {
public:
    void Inject(inject::Injector& in) {
        ViewManagerService = in.Get<framework::IViewManagerService>();
    }
    void Execute() override;

    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
};

}  // namespace kolvar::cardgame
