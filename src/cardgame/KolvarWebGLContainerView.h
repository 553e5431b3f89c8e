#pragma once
// The frame of the card game's own screens in the web and desktop layout: a container whose
// minimum layout height follows ContainerResizeHeightSignal, and the rectangle the screens go
// in. The phone client never creates it.

#include <memory>

#include "cardgame/KolvarSignals.h"
#include "framework/LoggingComponent.h"
#include "platform/base/Handle.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/View.h"
#include "platform/inject/Injector.h"

namespace kolvar::cardgame {

class KolvarWebGLContainerView : public engine::View {
public:
    base::Handle<engine::RectTransform> Container;
    base::Handle<engine::RectTransform> ViewContainer;
};

class KolvarWebGLContainerViewMediator
    : public framework::LoggingMediatorOf<KolvarWebGLContainerView> {
public:
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

    // Stops a running height tween of the container where it stands, then sets the height.
    void OnResizeContainerHeight(float height);

private:
    std::shared_ptr<ContainerResizeHeightSignal> containerResizeHeight_;
};

}  // namespace kolvar::cardgame
