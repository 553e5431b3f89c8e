/*
 * Clears the screens at once, then lets a scene routine show the splash later. The command has to
 * outlive Execute for that, so it retains itself until the routine releases it.
 */
#include "connection/SmartFoxConnectionLostCommand.h"

#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::connection {

void SmartFoxConnectionLostCommand::Execute() {
    auto* root = ContextView ? dynamic_cast<engine::SceneObject*>(&ContextView->Node()) : nullptr;
    if (!Screens || !root) return;
    // Pairs with Release() in the routine. The early return above comes first, so nothing is
    // retained when no routine will start.
    Retain();
    Screens->DestroyAllViews();
    auto self = base::MakeHandle(this);
    root->GetScene().Routines().Start(base::MakeHandle(static_cast<base::Trackable*>(root)),
                                      engine::MakeRoutine([self]() -> engine::Routine {
                                          co_await engine::EndOfFrame{};
                                          co_await engine::WaitSeconds{kSplashDelaySeconds};
                                          if (auto* command = self.Get()) {
                                              if (command->Screens) command->Screens->ShowSplash();
                                              command->Release();
                                          }
                                      }));
}

}  // namespace kolvar::connection
