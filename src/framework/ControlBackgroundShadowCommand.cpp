#include "framework/ControlBackgroundShadowCommand.h"

#include "framework/Bootstrap.h"
#include "framework/ViewManagerService.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::framework {

void ControlBackgroundShadowCommand::Execute() {
    if (!Breadcrumbs || Breadcrumbs->Length() == 0 || !ContextView) return;
    auto* root = dynamic_cast<engine::SceneObject*>(&ContextView->Node());
    auto* bootstrap = root ? root->Find<Bootstrap>() : nullptr;
    auto* header = bootstrap ? bootstrap->BackgroundHeaderImage.Get() : nullptr;
    if (!header) return;
    engine::View* top = Breadcrumbs->GetLast();
    const std::string type = top ? ViewTypeName(typeid(*top)) : std::string();
    header->Object()->SetActive(type == "RoomView" || type == "IngameView");
}

}  // namespace kolvar::framework
