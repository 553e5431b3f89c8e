#pragma once
// Group settings for a subtree: alpha multiplied down the tree, interactable ANDed down the tree,
// and blocks-raycasts (false takes the subtree out of hit tests). Disabled groups count for
// nothing.

#include "platform/engine/Component.h"

namespace kolvar::engine {

class SceneObject;

class CanvasGroup : public Cloneable<CanvasGroup> {
public:
    float Alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }

    // Over the object and its ancestors.
    static float EffectiveAlpha(const SceneObject& object);
    static bool EffectiveInteractable(const SceneObject& object);
    static bool EffectiveBlocksRaycasts(const SceneObject& object);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace kolvar::engine
