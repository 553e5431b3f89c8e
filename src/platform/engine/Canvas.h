#pragma once
// A canvas: the root of a drawn tree. The root canvas (no canvas above it) is a screen overlay:
// its rectangle is the screen divided by its scale factor, so world space is screen pixels.
// Canvases draw by sorting order, ties in hierarchy order; a nested canvas without override
// sorting takes the order of the canvas above it.

#include "platform/engine/Component.h"

namespace kolvar::engine {

class SceneObject;

class Canvas : public Cloneable<Canvas> {
public:
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value) { overrideSorting_ = value; }
    // The order it draws with: its own for a root canvas or with override sorting, else that of
    // the canvas above it.
    int EffectiveSortingOrder() const;

    bool IsRootCanvas() const { return ParentCanvas() == nullptr; }
    Canvas* ParentCanvas() const;
    Canvas* RootCanvas();

    // Screen pixels per canvas unit: the scaler's on the root canvas when it has one, else the
    // value set here; nested canvases use their root's.
    float ScaleFactor() const;
    void SetScaleFactor(float factor) { scaleFactor_ = factor > 0 ? factor : 1.0f; }

    // The nearest canvas on the object or above it.
    static Canvas* NearestOf(const SceneObject& object);
    static Canvas* RootOf(const SceneObject& object);

protected:
    void EngineAttached() override;
    void EngineDestroying(bool wasLive) override;

private:
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
};

}  // namespace kolvar::engine
