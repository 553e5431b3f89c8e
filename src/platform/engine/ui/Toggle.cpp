#include "platform/engine/ui/Toggle.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/CopyMap.h"
#include "platform/engine/ui/Button.h"

namespace kolvar::engine {

bool Selectable::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && Object() && CanvasGroup::EffectiveInteractable(*Object());
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

// ---- Toggle

namespace {
// Sibling indices from the root down: lexicographic order is hierarchy pre-order.
std::vector<int> HierarchyKey(const SceneObject* o) {
    std::vector<int> key;
    for (; o; o = o->Parent()) key.push_back(o->SiblingIndex());
    std::reverse(key.begin(), key.end());
    return key;
}
}  // namespace

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_.Get() == group) return;
    if (auto* old = group_.Get()) old->Unregister(*this);
    group_ = MakeHandle(group);
    if (group) {
        group->Register(*this);
        if (isOn_) group->NotifyOn(*this, true);
    }
}

void Toggle::SetGraphic(SceneObject* graphic) {
    graphic_ = graphic ? graphic->ObjectHandle() : Handle<SceneObject>();
    ShowGraphic();
}

void Toggle::Awake() {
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
    toggles_.push_back(MakeHandle(&toggle));
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase_if(toggles_, [&](const Handle<Toggle>& h) { return !h || h.Get() == &toggle; });
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::erase_if(toggles_, [](const Handle<Toggle>& h) { return !h || h->IsDestroying(); });
    std::vector<std::pair<std::vector<int>, Toggle*>> keyed;
    for (const auto& h : toggles_) keyed.emplace_back(HierarchyKey(h->Object()), h.Get());
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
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
    bool allow = allowSwitchOff_;
    allowSwitchOff_ = true;
    for (Toggle* t : Toggles()) t->Set(false, notify);
    allowSwitchOff_ = allow;
}

void ToggleGroup::NotifyOn(Toggle& toggle, bool notify) {
    for (Toggle* t : Toggles()) {
        if (t == &toggle || !t->isOn_) continue;
        t->isOn_ = false;
        t->ShowGraphic();
        if (notify) t->onValueChanged.Invoke(false);
    }
}

// ---- UIItemValue

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}
bool ReadInt(std::string_view s, int& out) {
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
bool IEquals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}
}  // namespace

int UIItemValue::GetValueAsInt() const {
    int v = 0;
    return ReadInt(Value, v) ? v : 0;
}

float UIItemValue::GetValueAsFloat() const {
    std::string_view s = Trim(Value);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return (!s.empty() && ec == std::errc() && p == s.data() + s.size()) ? v : 0.0f;
}

bool UIItemValue::GetValueAsBool() const {
    std::string_view s = Trim(Value);
    if (IEquals(s, "true")) return true;
    if (IEquals(s, "false")) return false;
    int v = 0;
    return ReadInt(Value, v) && v == 1;
}

}  // namespace kolvar::engine
