/*
 * Keeps toggles and their groups in step. A click or a setter ends in Toggle::Set, which may
 * refuse the change; otherwise it stores the state, shows or hides the graphic, lets the group
 * switch the other members off through NotifyOn and raises the toggle's own event last. Toggle and
 * group refer to each other by handles, and membership starts in SetGroup or Awake and ends in
 * SetGroup or OnDestroy. The group sorts its members by hierarchy position each time they are
 * listed.
 */
#include "platform/engine/ui/Toggle.h"

#include <algorithm>

#include "platform/engine/CopyMap.h"

namespace kolvar::engine {

// ---- Toggle

namespace {
// Sibling indices from the root down: lexicographic order is hierarchy pre-order.
std::vector<int> HierarchyKey(const SceneObject* o) {
    // Collected from the object upwards, then reversed: root 2, child 0, grandchild 3 gives {2, 0,
    // 3}. A parent's key {2, 0} is a prefix of it and so sorts first.
    std::vector<int> key;
    for (; o; o = o->Parent()) key.push_back(o->SiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_.Get() == group) return;
    if (auto* old = group_.Get()) old->Unregister(*this);
    group_ = base::MakeHandle(group);
    if (group) {
        group->Register(*this);
        // A toggle that joins while already on wins over the members that were on before.
        if (isOn_) group->NotifyOn(*this, true);
    }
}

void Toggle::SetGraphic(SceneObject* graphic) {
    graphic_ = graphic ? graphic->ObjectHandle() : base::Handle<SceneObject>();
    ShowGraphic();
}

void Toggle::Awake() {
    // A group handle can be set without SetGroup having run, for instance by copying. Register
    // ignores a toggle it already holds.
    if (auto* g = group_.Get()) g->Register(*this);
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (auto* g = group_.Get()) g->Unregister(*this);
}

void Toggle::RemapReferences(const CopyMap& map) {
    map.RemapInPlace(group_);
    map.RemapInPlace(graphic_);
}

void Toggle::ShowGraphic() {
    if (auto* g = graphic_.Get()) g->SetActive(isOn_);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* group = group_.Get();
    // The last toggle on in a group that does not allow switching off stays on.
    if (!on && group && !group->AllowSwitchOff() && IsActiveAndEnabled()) {
        bool otherOn = false;
        for (Toggle* t : group->Toggles())
            if (t != this && t->isOn_) otherOn = true;
        if (!otherOn) return;
    }
    // Stored before the group is told, so listeners of the toggles being switched off already see
    // this one on.
    isOn_ = on;
    ShowGraphic();
    if (on && group) group->NotifyOn(*this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

// ---- ToggleGroup

void ToggleGroup::Register(Toggle& toggle) {
    for (const auto& h : toggles_)
        if (h.Get() == &toggle) return;
    toggles_.push_back(base::MakeHandle(&toggle));
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase_if(toggles_,
                  [&](const base::Handle<Toggle>& h) { return !h || h.Get() == &toggle; });
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::erase_if(toggles_, [](const base::Handle<Toggle>& h) { return !h || h->IsDestroying(); });
    std::vector<std::pair<std::vector<int>, Toggle*>> keyed;
    for (const auto& h : toggles_) keyed.emplace_back(HierarchyKey(h->Object()), h.Get());
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Toggle*> out;
    for (auto& [k, t] : keyed) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::FirstActiveToggle() const {
    for (Toggle* t : Toggles())
        if (t->IsOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // Lifted for the loop, or Set would refuse to turn off the last active toggle.
    bool allow = allowSwitchOff_;
    allowSwitchOff_ = true;
    for (Toggle* t : Toggles()) t->Set(false, notify);
    allowSwitchOff_ = allow;
}

void ToggleGroup::NotifyOn(Toggle& toggle, bool notify) {
    for (Toggle* t : Toggles()) {
        if (t == &toggle || !t->isOn_) continue;
        // Written directly, not through Set, so the rule about the last toggle cannot block it.
        t->isOn_ = false;
        t->ShowGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

}  // namespace kolvar::engine
