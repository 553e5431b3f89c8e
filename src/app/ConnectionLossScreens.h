#pragma once
// The screens of the connection-loss road over the view manager: every view goes (locked ones
// are only hidden by the view manager) and the splash comes back.

#include <memory>

#include "connection/IConnectionLossScreens.h"
#include "framework/IViewManagerService.h"
#include "platform/inject/Injector.h"

namespace kolvar::app {

class ConnectionLossScreens : public connection::IConnectionLossScreens {
public:
    void Inject(inject::Injector& in) { views_ = in.Get<framework::IViewManagerService>(); }
    void DestroyAllViews() override;
    void ShowSplash() override;

private:
    std::shared_ptr<framework::IViewManagerService> views_;
};

}  // namespace kolvar::app
