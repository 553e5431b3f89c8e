/*
 * Fills the maintenance screen and wires its retry button, capturing the view as a handle so that
 * callbacks can check it still exists.
 */
#include "signin/MaintenanceViewMediator.h"

namespace kolvar::signin {

using widgets::OnClick;
using widgets::SetPlaceholder;
using widgets::SetText;
using widgets::TextOf;

void MaintenanceViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    SetText(view->RetryText, view->RetryMessage);
    OnClick(view->RetryButton, [h = View] {
        if (h && h->RetryAction) {
            auto action = h->RetryAction;  // the action destroys this view
            action();
        }
    });
    // Without a RetryAction or a tween manager the button stays hidden.
    if (auto* b = view->RetryButton.Get()) b->Object()->SetActive(false);
    if (view->RetryAction && s_.Tweens())
        s_.Tweens()->Delay(View, kRetryButtonDelay, [h = View] {
            if (h)
                if (auto* b = h->RetryButton.Get()) b->Object()->SetActive(true);
        });
}

}  // namespace kolvar::signin
