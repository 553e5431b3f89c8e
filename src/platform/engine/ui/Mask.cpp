/*
 * Walks from an object's parent up to the root and rejects the screen point at the first enabled
 * mask whose rectangle misses it.
 */
#include "platform/engine/ui/Mask.h"

#include "platform/base/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::engine {

bool Mask::PassesMasks(const SceneObject& object, Vector2 screen) {
    for (const SceneObject* o = object.Parent(); o; o = o->Parent()) {
        Mask* m = o->Find<Mask>();
        if (m && m->Enabled() && !o->Rect().ContainsScreenPoint(screen)) return false;
    }
    return true;
}

}  // namespace kolvar::engine
