#pragma once
// On/off toggles and groups. In a group, turning one on turns the others off; all may be off
// only when the group allows it. A toggle shows its graphic while on.

#include <vector>

#include "platform/base/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiEvent.h"

namespace kolvar::engine {

class ToggleGroup;

class Toggle : public Cloneable<Toggle, Selectable>, public IPointerClickHandler {
public:
    UiEvent<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    // Raises onValueChanged when the state changes.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* Group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);
    SceneObject* GraphicObject() const { return graphic_.Get(); }
    void SetGraphic(SceneObject* graphic);

    void OnPointerClick(const PointerEventData& data) override;
    void RemapReferences(const CopyMap& map) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = false;
    base::Handle<ToggleGroup> group_;
    base::Handle<SceneObject> graphic_;
};

class ToggleGroup : public Cloneable<ToggleGroup> {
public:
    bool AllowSwitchOff() const { return allowSwitchOff_; }
    void SetAllowSwitchOff(bool allow) { allowSwitchOff_ = allow; }

    // The first toggle that is on, in layout (hierarchy) order; null when none is.
    Toggle* FirstActiveToggle() const;
    bool AnyTogglesOn() const { return FirstActiveToggle() != nullptr; }
    void SetAllTogglesOff(bool notify = true);
    // Live toggles of the group, in layout order.
    std::vector<Toggle*> Toggles() const;

    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // A member turned on: the others turn off.
    void NotifyOn(Toggle& toggle, bool notify);

    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other)
        : base::Trackable(other), Cloneable(other), allowSwitchOff_(other.allowSwitchOff_) {}

private:
    bool allowSwitchOff_ = false;
    mutable std::vector<base::Handle<Toggle>> toggles_;
};

}  // namespace kolvar::engine
