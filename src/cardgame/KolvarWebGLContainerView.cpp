/*
 * Applies each height from the resize signal to the container's layout element. The mediator takes
 * the signal in Inject, listens from OnRegister and stops in OnRemove, so Inject has to come
 * first.
 */
#include "cardgame/KolvarWebGLContainerView.h"

#include "framework/Platform.h"
#include "platform/base/Log.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::cardgame {

void KolvarWebGLContainerViewMediator::Inject(inject::Injector& in) {
    containerResizeHeight_ = in.Get<ContainerResizeHeightSignal>();
}

void KolvarWebGLContainerViewMediator::OnRegister() {
    if (containerResizeHeight_)
        containerResizeHeight_->AddListener(
            HandleOf(this), &KolvarWebGLContainerViewMediator::OnResizeContainerHeight);
}

// Passes the same handle and method as OnRegister, which is what identifies the listener to
// remove.
void KolvarWebGLContainerViewMediator::OnRemove() {
    if (containerResizeHeight_)
        containerResizeHeight_->RemoveListener(
            HandleOf(this), &KolvarWebGLContainerViewMediator::OnResizeContainerHeight);
}

void KolvarWebGLContainerViewMediator::OnResizeContainerHeight(float height) {
    // Each step allows for a missing view, container or layout element, so all three cases end in
    // the one warning.
    KolvarWebGLContainerView* view = View.Get();
    engine::RectTransform* container = view ? view->Container.Get() : nullptr;
    auto* settings = container ? container->Object().Find<engine::LayoutElement>() : nullptr;
    if (!settings) {
        base::Log::Warning("KolvarWebGLContainerView: the container has no layout settings");
        return;
    }
    // Has to precede SetMinHeight, or a tween still running could overwrite the new height.
    if (auto* tweens = framework::Platform::Current().tweens)
        tweens->KillTweensOf(base::MakeHandle(settings), false);
    settings->SetMinHeight(height);
}

}  // namespace kolvar::cardgame
