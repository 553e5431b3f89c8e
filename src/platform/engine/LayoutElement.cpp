/*
 * Turns a changed setting into a layout request, once an object is attached.
 */
#include "platform/engine/LayoutElement.h"

#include "platform/engine/SceneObject.h"

namespace kolvar::engine {

void LayoutElement::Changed() {
    if (Object()) Object()->Rect().MarkLayoutDirty();
}

}  // namespace kolvar::engine
