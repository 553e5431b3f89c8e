#pragma once
// Shows the scene's header background while the salon room or the table screen tops the trail,
// and hides it once the trail is empty.

#include <memory>

#include "framework/IBreadcrumbsService.h"
#include "platform/inject/Command.h"
#include "platform/inject/ContextView.h"
#include "platform/inject/Injector.h"

namespace kolvar::framework {

class ControlBackgroundShadowCommand : public inject::Command {
public:
    void SetValues(int32_t count) { Count = count; }
    void Inject(inject::Injector& in) {
        Breadcrumbs = in.Get<IBreadcrumbsService>();
        ContextView = in.Get<inject::ContextView>();
    }
    void Execute() override;

    int32_t Count = 0;
    std::shared_ptr<IBreadcrumbsService> Breadcrumbs;
    std::shared_ptr<inject::ContextView> ContextView;
};

}  // namespace kolvar::framework
