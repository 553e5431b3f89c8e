#pragma once
// Small steps the card game's dialogs share: labels through the localization service, the click
// clip, toggles and option groups that may be missing from a layout, and moving a view into a
// container of another dialog.

#include <cstdint>
#include <string>

#include "framework/Audio.h"
#include "framework/LocalizationService.h"
#include "platform/base/Handle.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace kolvar::cardgame::dialog {

void SetText(const base::Handle<engine::Text>& text, const std::string& value);
void SetLabel(const base::Handle<engine::Text>& text,
              const framework::ILocalizationService* localization, const std::string& source);
std::string Translate(const framework::ILocalizationService* localization,
                      const std::string& source);
void PlayClick(framework::PlayAudioSignal* playAudio);
bool IsOn(const base::Handle<engine::Toggle>& toggle);
void SetOn(const base::Handle<engine::Toggle>& toggle, bool on);
// The value of the group's first selected option (its UIItemValue); 0 when none is selected.
std::int32_t SelectedValue(const base::Handle<engine::ToggleGroup>& group);
// Re-parents the view's rectangle under the container, keeping its local layout.
bool MoveInto(engine::View& view, const base::Handle<engine::RectTransform>& container);

template <typename F>
void OnClick(const base::Handle<engine::Button>& button, F&& f) {
    if (auto* b = button.Get()) b->onClick.AddListener(std::forward<F>(f));
}

}  // namespace kolvar::cardgame::dialog
