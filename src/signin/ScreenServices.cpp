/*
 * Wraps the shared services in small steps that tolerate a missing one: the step then does
 * nothing, and T returns its key untranslated. Inject has to run first, or every service is
 * missing.
 */
#include "signin/ScreenServices.h"

#include <vector>

#include "framework/AlertView.h"
#include "framework/Platform.h"

namespace kolvar::signin {

void ScreenServices::Inject(inject::Injector& in) {
    Views = in.Get<framework::IViewManagerService>();
    Localization = in.Get<framework::ILocalizationService>();
    ShowAlert = in.Get<framework::ShowAlertSignal>();
    PlayAudio = in.Get<framework::PlayAudioSignal>();
    SmartFox = in.Get<connection::ISmartFoxService>();
}

// Inject does not set InjectedTweens, so the platform's manager is used unless one was assigned by
// hand. The result can be null, and callers check it.
tween::TweenManager* ScreenServices::Tweens() const {
    if (InjectedTweens) return InjectedTweens.get();
    return framework::Platform::Current().tweens;
}

void ScreenServices::ShowBusy() const {
    if (Views) Views->Get<framework::LoadingView>(true);
}

void ScreenServices::HideBusy() const {
    if (Views) Views->Destroy<framework::LoadingView>();
}

void ScreenServices::Click() const {
    if (PlayAudio) PlayAudio->Dispatch(framework::Sounds::ClickClip(), 1.0f);
}

std::string ScreenServices::T(const std::string& text) const {
    return Localization ? Localization->_(text) : text;
}

// Builds an alert with a single button. Without the alert signal the text is dropped and onClicked
// is never called.
void ScreenServices::Alert(const std::string& text,
                           framework::AlertButtonVO::AlertButtonColor colour,
                           const std::string& button, std::function<void()> onClicked,
                           const std::string& id) const {
    if (!ShowAlert) return;
    auto vo = std::make_shared<framework::AlertVO>();
    vo->Id = id;
    vo->Text = text;
    framework::AlertButtonVO b;
    b.Color = colour;
    b.Text = button;
    b.OnClicked = std::move(onClicked);
    vo->Buttons = std::vector<framework::AlertButtonVO>{b};
    ShowAlert->Dispatch(vo);
}

// An empty target only takes the focus away. The callback tests the handle again, as the field may
// be gone after the delay.
void ScreenServices::FocusLater(const base::Handle<engine::InputField>& from,
                                const base::Handle<engine::InputField>& to) const {
    if (auto* f = from.Get()) f->Unfocus();
    // The delay belongs to the field it focuses: it goes with the form.
    if (auto* tweens = Tweens(); tweens && to)
        tweens->Delay(to, kFocusDelay, [to] {
            if (to) to->Focus();
        });
}

}  // namespace kolvar::signin
