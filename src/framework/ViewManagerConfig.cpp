/*
 * Binds the view signals, the navigation trail and the view manager as singletons of one context.
 * ViewManagerService asks for the created, destroyed, disabled, enabled and root-changed signals
 * in its Inject, so these bindings belong together. Because they are local, a view opened in one
 * context is not announced to another's listeners.
 */
#include "framework/ViewManagerConfig.h"

#include "framework/BreadcrumbsService.h"
#include "framework/ViewManagerService.h"
#include "framework/ViewSignals.h"

namespace kolvar::framework {

void ViewManagerConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                  inject::MediationBinder&) {
    using inject::Sharing;
    injection.BindSingleton<BreadcrumbsUpdatedSignal>(Sharing::Local);
    injection.BindSingleton<ViewCreatedSignal>(Sharing::Local);
    injection.BindSingleton<ViewDestroyedSignal>(Sharing::Local);
    injection.BindSingleton<ViewDisabledSignal>(Sharing::Local);
    injection.BindSingleton<ViewEnabledSignal>(Sharing::Local);
    injection.BindSingleton<ViewRootChangedSignal>(Sharing::Local);
    injection.BindSingleton<IBreadcrumbsService, BreadcrumbsService>(Sharing::Local);
    injection.BindSingleton<IViewManagerService, ViewManagerService>(Sharing::Local);
}

}  // namespace kolvar::framework
