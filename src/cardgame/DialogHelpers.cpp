/*
 * Steps for dialogs that put up with missing parts: a control that its handle doesn't find is
 * skipped, or read as off, 0 or false. Labels go through the localization service, and the source
 * text is shown as it is when there is no service.
 */
#include "cardgame/DialogHelpers.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/UIItemValue.h"

namespace kolvar::cardgame::dialog {

void SetText(const base::Handle<engine::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

std::string Translate(const framework::ILocalizationService* localization,
                      const std::string& source) {
    return localization ? localization->_(source) : source;
}

void SetLabel(const base::Handle<engine::Text>& text,
              const framework::ILocalizationService* localization, const std::string& source) {
    SetText(text, Translate(localization, source));
}

void PlayClick(framework::PlayAudioSignal* playAudio) {
    if (playAudio) playAudio->Dispatch(framework::Sounds::ClickClip(), 1.0f);
}

bool IsOn(const base::Handle<engine::Toggle>& toggle) {
    auto* t = toggle.Get();
    return t && t->IsOn();
}

void SetOn(const base::Handle<engine::Toggle>& toggle, bool on) {
    if (auto* t = toggle.Get()) t->SetIsOn(on);
}

std::int32_t SelectedValue(const base::Handle<engine::ToggleGroup>& group) {
    auto* g = group.Get();
    auto* selected = g ? g->FirstActiveToggle() : nullptr;
    // The number comes from a UIItemValue found through the selected toggle's object. A toggle
    // without one gives 0, which callers can't tell from no selection.
    auto* value = selected ? selected->Object()->Find<engine::UIItemValue>() : nullptr;
    return value ? value->GetValueAsInt() : 0;
}

bool MoveInto(engine::View& view, const base::Handle<engine::RectTransform>& container) {
    auto* target = container.Get();
    if (!target) return false;
    return view.Object()->SetParent(&target->Object(), false);
}

}  // namespace kolvar::cardgame::dialog
