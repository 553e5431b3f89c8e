/*
 * Resizes an object to its own min or preferred layout size, then has any active layout group on
 * that object arrange its children, so they are placed inside the size just set.
 */
#include "platform/engine/ui/ContentSizeFitter.h"

#include <cmath>

#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/LayoutGroup.h"

namespace kolvar::engine {

void ContentSizeFitter::Dirty() {
    if (Object()) Object()->Rect().MarkLayoutDirty();
}

void ContentSizeFitter::FitNow() {
    AxisItem w, h;
    // An object that its parent's layout ignores still fits itself.
    LayoutSizes(*Object(), w, h, false);
    RectTransform& r = Object()->Rect();
    for (int axis = 0; axis < 2; ++axis) {
        Fit f = fit_[size_t(axis)];
        if (f == Fit::Unconstrained) continue;
        const AxisItem& it = axis == 0 ? w : h;
        // Preferred never goes below min: a min of 80 with a preferred of 50 gives 80.
        float v = f == Fit::Min ? it.min : std::max(it.min, it.preferred);
        // Differences up to 0.0001 are skipped, so a rebuild that finds the size already right
        // doesn't set it again.
        if (axis == 0 && std::fabs(r.Width() - v) > 0.0001f) r.SetWidth(v);
        if (axis == 1 && std::fabs(r.Height() - v) > 0.0001f) r.SetHeight(v);
    }
}

void ContentSizeFitter::RebuildLayout() {
    if (!IsActiveAndEnabled()) return;
    FitNow();
    if (auto* g = Object()->Find<HorizontalLayoutGroup>(); g && g->IsActiveAndEnabled())
        g->Arrange();
    if (auto* g = Object()->Find<VerticalLayoutGroup>(); g && g->IsActiveAndEnabled()) g->Arrange();
    if (auto* g = Object()->Find<GridLayoutGroup>(); g && g->IsActiveAndEnabled()) g->Arrange();
}

}  // namespace kolvar::engine
