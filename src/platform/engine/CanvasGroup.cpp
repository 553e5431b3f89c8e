/*
 * Combines the group settings that apply to an object by visiting its own groups and then those of
 * each ancestor up to the top.
 */
#include "platform/engine/CanvasGroup.h"

#include "platform/engine/SceneObject.h"

namespace kolvar::engine {

namespace {

// Visits groups from the object upwards until visit returns false. Disabled groups and those being
// destroyed are skipped, and an object may carry several groups.
template <typename F>
void ForEachGroup(const SceneObject& object, F&& visit) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        for (size_t i = 0; i < o->ComponentCount(); ++i) {
            auto* group = dynamic_cast<CanvasGroup*>(o->ComponentAt(i));
            if (group && group->Enabled() && !group->IsDestroying()) {
                if (!visit(*group)) return;
            }
        }
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float alpha = 1;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        // Two nested groups at 0.5 give 0.25; with no group the result stays 1.
        alpha *= g.Alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::EffectiveInteractable(const SceneObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        result = result && g.Interactable();
        // One false settles the answer, so returning it ends the walk early.
        return result;
    });
    return result;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const SceneObject& object) {
    bool result = true;
    ForEachGroup(object, [&](const CanvasGroup& g) {
        result = result && g.BlocksRaycasts();
        return result;
    });
    return result;
}

}  // namespace kolvar::engine
