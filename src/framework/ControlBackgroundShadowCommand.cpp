#include "framework/ControlBackgroundShadowCommand.h"

#include "framework/Bootstrap.h"
#include "framework/ViewManagerService.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::framework {

void ControlBackgroundShadowCommand::Execute() {
    if (!Breadcrumbs || !ContextView) return;
    auto* root = dynamic_cast<engine::SceneObject*>(&ContextView->Node());
    auto* bootstrap = root ? root->Find<Bootstrap>() : nullptr;
    auto* header = bootstrap ? bootstrap->BackgroundHeaderImage.Get() : nullptr;
    if (!header) return;
    // An empty trail means every screen went (a connection loss, a sign-out): the splash and the
    // sign-in screen that follow show no salon header, as at the start.
    if (Breadcrumbs->Length() == 0) {
        header->Object()->SetActive(false);
        return;
    }
    engine::View* top = Breadcrumbs->GetLast();
    const std::string type = top ? ViewTypeName(typeid(*top)) : std::string();
    header->Object()->SetActive(type == "RoomView" || type == "IngameView");
}

}  // namespace kolvar::framework
