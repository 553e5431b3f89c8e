#pragma once
// Scene elements placed by their centre in canvas pixels (origin at the bottom-left), for the
// drawing tests.

#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Image.h"

namespace kolvar::render::testing {

inline engine::SceneObject* Element(engine::SceneObject* parent, float x, float y, float w,
                                    float h) {
    engine::SceneObject* o = parent->GetScene().CreateObject("E", parent);
    auto& r = o->Rect();
    r.SetAnchors({0, 0}, {0, 0});
    r.SetPivot({0.5f, 0.5f});
    r.SetAnchoredPosition({x, y});
    r.SetSizeDelta({w, h});
    return o;
}

inline engine::Image* Sprite(engine::SceneObject* parent, const char* name, float x, float y,
                             float w, float h) {
    auto* image = Element(parent, x, y, w, h)->Add<engine::Image>();
    image->SetSpriteByName(name);
    return image;
}

}  // namespace kolvar::render::testing
