#pragma once
// What every sign-in screen uses: the view manager, texts, alerts, the click sound, the busy
// overlay, the connection and the tweens; and the small widget steps they all repeat.

#include <functional>
#include <memory>
#include <string>

#include "connection/ISmartFoxService.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/inject/Injector.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::signin {

struct ScreenServices {
    // Focus moves to the next field this long after return was pressed in the previous one.
    static constexpr double kFocusDelay = 0.1;

    void Inject(inject::Injector& in);
    void ShowBusy() const;
    void HideBusy() const;
    void Click() const;
    std::string T(const std::string& text) const;
    void Alert(const std::string& text, framework::AlertButtonVO::AlertButtonColor colour,
               const std::string& button, std::function<void()> onClicked = {},
               const std::string& id = {}) const;
    tween::TweenManager* Tweens() const;
    // Takes the focus from `from` and gives it to `to` (if any) kFocusDelay later.
    void FocusLater(const base::Handle<engine::InputField>& from,
                    const base::Handle<engine::InputField>& to) const;

    std::shared_ptr<framework::IViewManagerService> Views;
    std::shared_ptr<framework::ILocalizationService> Localization;
    std::shared_ptr<framework::ShowAlertSignal> ShowAlert;
    std::shared_ptr<framework::PlayAudioSignal> PlayAudio;
    std::shared_ptr<connection::ISmartFoxService> SmartFox;
    std::shared_ptr<tween::TweenManager> InjectedTweens;
};

namespace widgets {

inline void SetText(const base::Handle<engine::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

template <typename F>
void OnClick(const base::Handle<engine::Button>& button, F&& f) {
    if (auto* b = button.Get()) b->onClick.AddListener(std::forward<F>(f));
}

inline void SetPlaceholder(const base::Handle<engine::InputField>& field,
                           const std::string& value) {
    if (auto* f = field.Get())
        if (auto* p = f->Placeholder()) p->SetText(value);
}

inline std::string TextOf(const base::Handle<engine::InputField>& field) {
    auto* f = field.Get();
    return f ? f->GetText() : std::string();
}

}  // namespace widgets

}  // namespace kolvar::signin
