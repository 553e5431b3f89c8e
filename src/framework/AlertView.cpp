/*
 * Runs an alert from opening to removal. ShowAlertCommand creates the view and hands it the
 * record, and OnRegister then builds the store look or the plain look from it and fades it in.
 * Presses and close requests lock the input first, then most of them fade out, destroy the view
 * and run a callback, in that order. The closing_ flag is shared by these paths and lets just the
 * first one through. The loading panel's mediator merely sets its text.
 */
#include "framework/AlertView.h"

#include "framework/Platform.h"
#include "platform/base/Log.h"
#include "platform/engine/Scene.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::framework {

void AlertViewMediator::Inject(inject::Injector& in) {
    views_ = in.Get<IViewManagerService>();
    destroyWithId_ = in.Get<DestroyAlertViewWithIdSignal>();
    playAudio_ = in.Get<PlayAudioSignal>();
}

namespace {
void Show(const base::Handle<engine::SceneObject>& o, bool on) {
    if (auto* object = o.Get()) object->SetActive(on);
}
}  // namespace

void AlertViewMediator::OnRegister() {
    AlertView* view = View.Get();
    if (!view) return;
    // An alert without text is removed before any listener or button is set up.
    if (!view->VO || view->VO->Text.empty()) {
        Destroy();
        return;
    }
    const AlertVO& vo = *view->VO;
    if (destroyWithId_) destroyWithId_->AddListener(this, &AlertViewMediator::CloseById);
    engine::SceneObject* object = view->Object();
    canvas_ = base::MakeHandle(object->Find<engine::Canvas>());
    group_ = base::MakeHandle(object->Find<engine::CanvasGroup>());
    if (auto* t = view->Text.Get()) t->SetText(vo.Text);
    // Both labels get the text because the look is chosen further down, by hiding one background.
    if (auto* t = view->TextStore.Get()) t->SetText(vo.Text);

    if (vo.Store != 0) {
        Show(view->Background, false);
        Show(view->BackgroundStore, true);
        // Store values start at 1 and icons at 0, so Store 2 shows Icon[1] and hides the others; a
        // value beyond the icons shows none.
        for (size_t i = 0; i < view->Icon.size(); ++i)
            Show(view->Icon[i], vo.Store == static_cast<int32_t>(i) + 1);
        // Leaves at once without a fade and does not call OnComplete. The store look does not use
        // the record's Buttons either.
        auto openStore = [this] {
            if (closing_) return;
            LockInput();
            if (OpenStore && views_) OpenStore(*views_);
            Destroy();
        };
        if (auto* overlay = view->Overlay.Get()) {
            overlay->Object()->SetActive(true);
            overlay->onClick.AddListener(openStore);
        }
        if (auto* b = view->StoreButton.Get()) b->onClick.AddListener(openStore);
        if (auto* b = view->CloseButton.Get())
            b->onClick.AddListener([this] {
                if (closing_) return;
                LockInput();
                FadeOutThen([] {});
            });
    } else {
        Show(view->BackgroundStore, false);
        Show(view->Background, true);
        const auto& buttons = vo.Buttons;
        if (auto* overlay = view->Overlay.Get()) {
            // With exactly one button, a tap on the overlay counts as pressing it. With none or
            // several the overlay is switched off, since the choice would be unclear.
            const bool single = buttons && buttons->size() == 1;
            overlay->Object()->SetActive(single);
            if (single) overlay->onClick.AddListener([this] { Press(0); });
        }
        engine::SceneObject* container = view->ButtonContainer.Get();
        if (buttons && container) {
            for (size_t i = 0; i < buttons->size(); ++i) {
                const AlertButtonVO& b = (*buttons)[i];
                engine::SceneObject* templ = nullptr;
                if (b.Color == AlertButtonVO::AlertButtonColor::Red)
                    templ = view->RedButtonTemplate.Get();
                else if (b.Color == AlertButtonVO::AlertButtonColor::Green)
                    templ = view->GreenButtonTemplate.Get();
                // A button whose template is missing is skipped, so buttons_ can be shorter than
                // the record's list.
                if (!templ) continue;
                engine::SceneObject* copy = object->GetScene().Copy(*templ, container);
                if (!copy) continue;
                copy->SetActive(true);
                if (auto* label = copy->FindInChildren<engine::Text>(true))
                    label->SetText(b.Text.empty() ? std::string(kCloseText) : b.Text);
                if (auto* button = copy->FindInChildren<engine::Button>(true)) {
                    // The position in the record is captured, not the one in buttons_, so Press
                    // still finds the right entry after a skipped button.
                    const auto index = static_cast<int32_t>(i);
                    button->onClick.AddListener([this, index] { Press(index); });
                    buttons_.push_back(base::MakeHandle(button));
                }
            }
        }
    }
    if (auto* group = group_.Get()) {
        // Starts transparent so the fade has something to do; without a tween service the dialog
        // must be made opaque directly or it would stay invisible.
        group->SetAlpha(0);
        if (auto* tweens = Platform::Current().tweens)
            tween::FadeGroup(*tweens, *group, 1.0f, kFadeSeconds);
        else
            group->SetAlpha(1);
    }
}

void AlertViewMediator::OnRemove() {
    if (destroyWithId_) destroyWithId_->RemoveListener(this, &AlertViewMediator::CloseById);
}

// Raises the canvas by one sorting step about every two seconds while the dialog is open, which
// lets it climb above canvases with a fixed order.
void AlertViewMediator::Update() {
    auto* view = View.Get();
    auto* canvas = canvas_.Get();
    if (!view || !canvas) return;
    const double now = view->GetScene().GetTime().TimeSinceStart();
    if (now - lastUpdate_ >= kClimbSeconds) {
        // Set to the current time, not advanced by the interval, so a long pause causes one step
        // and no catching up.
        lastUpdate_ = now;
        canvas->SetSortingOrder(canvas->SortingOrder() + 1);
    }
}

void AlertViewMediator::LockInput() {
    // The first press wins: nothing of this dialog reacts again during its fade-out.
    closing_ = true;
    for (const auto& b : buttons_)
        if (auto* button = b.Get()) button->SetInteractable(false);
    if (auto* view = View.Get()) {
        for (auto* b : {view->Overlay.Get(), view->StoreButton.Get(), view->CloseButton.Get()})
            if (b) b->SetInteractable(false);
    }
    if (auto* group = group_.Get()) group->SetInteractable(false);
}

void AlertViewMediator::FadeOutThen(std::function<void()> done) {
    auto* group = group_.Get();
    auto* tweens = Platform::Current().tweens;
    base::Handle<engine::View> owner = base::MakeHandle<engine::View>(View.Get());
    // Captures a handle to the view as well, because the fade ends later and the view may be gone
    // by then.
    auto finish = [this, owner, done = std::move(done)] {
        // Copy before the dialog (and this closure's owner) goes.
        auto callback = done;
        // The view is destroyed before the callback runs, so a callback that opens another alert
        // does not meet this one.
        if (owner) Destroy();
        callback();
    };
    // With nothing to fade, the dialog closes and the callback runs before this method returns.
    if (!group || !tweens) {
        finish();
        return;
    }
    // Bound to the dialog: destroying it another way kills the fade and its callbacks.
    tween::FadeGroup(*tweens, *group, 0.0f, kFadeSeconds).OnComplete(finish);
}

void AlertViewMediator::Press(int32_t index) {
    if (closing_) return;
    auto* view = View.Get();
    if (!view) return;
    LockInput();
    // The shared pointer keeps the record and its callbacks alive after the view is destroyed.
    AlertVOPtr vo = view->VO;
    FadeOutThen([vo, index] {
        if (!vo) return;
        if (vo->Buttons && index >= 0 && static_cast<size_t>(index) < vo->Buttons->size()) {
            const auto& clicked = (*vo->Buttons)[static_cast<size_t>(index)].OnClicked;
            // The button's own handler runs first, then OnComplete receives the index, even when
            // the button has no handler.
            if (clicked) clicked();
        }
        if (vo->OnComplete) vo->OnComplete(index);
    });
    if (playAudio_) playAudio_->Dispatch(Sounds::ClickClip(), 1.0f);
}

void AlertViewMediator::CloseById(const std::string& id) {
    auto* view = View.Get();
    // An alert with an empty id cannot be closed this way. A match closes without calling
    // OnClicked or OnComplete, as no button was chosen.
    if (!view || !view->VO || view->VO->Id.empty() || view->VO->Id != id || closing_) return;
    LockInput();
    FadeOutThen([] {});
}

void AlertViewMediator::Destroy() {
    if (auto* view = View.Get(); view && views_) views_->Destroy(*view);
}

void ShowAlertCommand::Execute() {
    if (!ViewManager) return;
    auto* view = ViewManager->Create<AlertView>();
    if (!view) return;
    // The record must be in place before the mediator registers, because OnRegister destroys a
    // view that has none.
    view->VO = VO;
    if (VO && !VO->Id.empty()) view->Object()->SetName("AlertView(" + VO->Id + ")");
}

// Without a localization service the label is cleared instead of showing the untranslated key.
void LoadingViewMediator::OnRegister() {
    if (auto* view = View.Get())
        if (auto* t = view->Text.Get())
            t->SetText(localization_ ? localization_->_("Lütfen Bekleyiniz...") : "");
}

}  // namespace kolvar::framework
