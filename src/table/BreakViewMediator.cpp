/*
 * Shows who is on a break and, to the other players, how long it has left. PauseGameSignal drives
 * it: true fills the view again through Init, and false closes it. The player on break gets an
 * abort button in place of the countdown. The timer, the abort button and the signal all end in
 * Close, which destroys the view.
 */
#include "table/BreakViewMediator.h"

#include <cmath>

#include "connection/UserHelper.h"
#include "platform/engine/ui/RichText.h"

namespace kolvar::table {

using widgets::SetText;
using widgets::Show;

void BreakViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    pauseGame_ = in.Get<PauseGameSignal>();
}

void BreakViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    if (pauseGame_) {
        auto self = base::MakeHandle(this);
        listener_ = pauseGame_->AddListener([self](bool paused) {
            if (self) self->OnPauseGame(paused);
        });
    }
    // Both parts start hidden; Init then reveals the one that suits the player.
    Show(view->AbortButton, false);
    Show(view->TimerContainer, false);
    auto self = base::MakeHandle(this);
    widgets::OnClick(view->AbortButton, [self] {
        if (self) self->OnAbort();
    });
    SetText(view->TitleText, s_.T("Mola"));
    SetText(view->AbortButtonText, s_.T("İptal"));
    if (view->Status) Init();
}

void BreakViewMediator::OnRemove() {
    if (pauseGame_) pauseGame_->RemoveListener(listener_);
    timer_.Kill();
}

void BreakViewMediator::Init() {
    auto* view = View.Get();
    if (!view || !view->TitleText) return;
    if (!view->User) {
        Close();
        return;
    }
    // The screen name is escaped because it goes into a rich text line, where markup characters in
    // a name would otherwise be read as formatting. A missing name becomes an empty string.
    const std::string name = connection::UserHelper::ScreenName(view->User).value_or(std::string());
    SetText(view->DetailsText,
            s_.T("{0}\nMola Hakkını Kullanıyor...", {engine::EscapeRichText(name)}));
    if (s_.SmartFox && s_.SmartFox->IsItMe(view->User)) {
        // The player on break sees no countdown, only the way to end it.
        Show(view->AbortButton, true);
        Show(view->TimerContainer, false);
        return;
    }
    Show(view->AbortButton, false);
    // A repeated pause signal can start a new countdown; ending the old one first keeps two timers
    // from writing the same text.
    timer_.Kill();
    auto* tweens = s_.Tweens();
    if (!tweens) return;
    const auto seconds = static_cast<float>(view->Timeout);
    auto handle = View;
    auto self = base::MakeHandle(this);
    timer_ =
        tweens->Value(handle, seconds, 0.0f, seconds)
            .SetEase(tween::Ease::Linear)
            .OnUpdate([handle](float remaining) {
                if (auto* v = handle.Get())
                    SetText(v->TimerText, std::to_string(static_cast<int>(std::floor(remaining))));
            })
            .OnComplete([self, handle] {
                if (auto* v = handle.Get())
                    if (auto* abort = v->AbortButton.Get()) abort->SetInteractable(false);
                if (self) self->Close();
            });
    Show(view->TimerContainer, true);
}

void BreakViewMediator::OnPauseGame(bool paused) {
    if (paused)
        Init();
    else
        Close();
}

void BreakViewMediator::OnAbort() {
    auto* view = View.Get();
    if (!view) return;
    if (auto* abort = view->AbortButton.Get()) {
        // The button's interactable state doubles as a guard: the first click turns it off before
        // the game is resumed, so a second click returns here and sends nothing.
        if (!abort->Interactable()) return;
        abort->SetInteractable(false);
    }
    if (s_.Rooms) s_.Rooms->PauseGame(false);
    s_.Click();
    Close();
}

void BreakViewMediator::Close() {
    // The view is looked up anew on every call, so closing when the handle no longer yields a view
    // does nothing.
    if (auto* view = View.Get(); view && s_.Views) s_.Views->Destroy(*view);
}

}  // namespace kolvar::table
