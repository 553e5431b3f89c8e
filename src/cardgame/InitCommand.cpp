/*
 * Finds the canvas under the context's node and makes it the root for the card game's views. Each
 * missing piece ends the setup early, except the scaler, which is optional.
 */
#include "cardgame/InitCommand.h"

#include "cardgame/Config.h"
#include "cardgame/WaitingView.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::cardgame {

void InitCommand::Execute() {
    auto* root = ContextView ? dynamic_cast<engine::SceneObject*>(&ContextView->Node()) : nullptr;
    if (!root || !ViewManagerService) return;
    auto* canvas = root->FindInChildren<engine::Canvas>();
    if (!canvas) return;
    if (auto* scaler = root->FindInChildren<engine::CanvasScaler>())
        scaler->SetScaleMode(engine::CanvasScaler::Mode::ScaleWithScreenSize);
    auto& views = *ViewManagerService;
    // Folder and root are set before the first view is requested, since later creations such as
    // the board's go through this same manager.
    views.SetBasePath(Config::ViewFolder);
    views.SetRoot(&canvas->Object()->Rect());
    // The waiting overlay lives on: destroying it only hides it.
    views.Lock<WaitingView>();
    views.SetAlwaysOnTop<WaitingView>(true);
}

}  // namespace kolvar::cardgame
