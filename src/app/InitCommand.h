#pragma once
// The first command of the main context: frame rate, screen kept on, the lazy-loading sweep, the
// root canvas, the layering of the always-on-top views, the locked busy overlay, and the splash.

#include <memory>

#include "app/standins/StandInConnection.h"
#include "framework/IViewManagerService.h"
#include "framework/LazyLoading.h"
#include "framework/LocalizationService.h"
#include "platform/inject/Command.h"
#include "platform/inject/ContextView.h"
#include "platform/inject/Injector.h"

namespace kolvar::app {

class InitCommand : public inject::Command {
public:
    static constexpr int kFrameRate = 60;

    void Inject(inject::Injector& in);
    void Execute() override;

    std::shared_ptr<inject::ContextView> ContextView;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
    std::shared_ptr<ISmartFoxService> SmartFoxService;
    std::shared_ptr<framework::ILocalizationService> LocalizationService;
    std::shared_ptr<framework::ILazyLoadingService> LazyLoadingService;
};

}  // namespace kolvar::app
