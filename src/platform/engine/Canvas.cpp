/*
 * Answers which canvas governs an object, and with what order and scale, by walking up the parent
 * chain on each call. Nothing is cached here, so moving an object needs no update. The walks rely
 * on each object's canvas_ slot, which the attach and destroy hooks maintain.
 */
#include "platform/engine/Canvas.h"

#include "platform/engine/CanvasScaler.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::engine {

Canvas* Canvas::ParentCanvas() const {
    if (!Object()) return nullptr;
    for (SceneObject* o = Object()->Parent(); o; o = o->Parent()) {
        if (Canvas* c = o->CanvasHere()) return c;
    }
    return nullptr;
}

Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    while (Canvas* up = root->ParentCanvas()) root = up;
    return root;
}

int Canvas::EffectiveSortingOrder() const {
    // An override ends the climb. Without it, a nested canvas set to 7 under a root set to 3 draws
    // with 3.
    if (overrideSorting_) return sortingOrder_;
    Canvas* up = ParentCanvas();
    return up ? up->EffectiveSortingOrder() : sortingOrder_;
}

float Canvas::ScaleFactor() const {
    // Climbing first means a scaler on a nested canvas has no effect.
    if (Canvas* up = ParentCanvas()) return up->ScaleFactor();
    if (Object()) {
        if (CanvasScaler* scaler = Object()->ScalerHere(); scaler && scaler->Enabled()) {
            const Scene& scene = Object()->GetScene();
            return scaler->ScaleFor(scene.ScreenWidth(), scene.ScreenHeight());
        }
    }
    return scaleFactor_;
}

Canvas* Canvas::NearestOf(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        if (Canvas* c = o->CanvasHere()) return c;
    }
    return nullptr;
}

Canvas* Canvas::RootOf(const SceneObject& object) {
    Canvas* nearest = NearestOf(object);
    return nearest ? nearest->RootCanvas() : nullptr;
}

void Canvas::EngineAttached() {
    // The first canvas attached holds the slot; a second one on the same object leaves it alone.
    if (!Object()->canvas_) Object()->canvas_ = this;
    Object()->Rect().MarkLayoutDirty();
}

void Canvas::EngineDestroying(bool /*wasLive*/) {
    // Only the holder may clear the slot, so destroying a second canvas does not hide the first.
    if (Object()->canvas_ == this) Object()->canvas_ = nullptr;
}

}  // namespace kolvar::engine
