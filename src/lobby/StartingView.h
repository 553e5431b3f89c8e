#pragma once
// The cover shown while the home screen decides whether to resume a running game and walks there;
// the home screen shows and removes it, its mediator has nothing to do.

#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/inject/Mediator.h"

namespace kolvar::lobby {

class StartingView : public engine::View {
public:
    base::Handle<engine::SceneObject> Logo;
};

class StartingViewMediator : public inject::MediatorOf<StartingView> {};

}  // namespace kolvar::lobby
