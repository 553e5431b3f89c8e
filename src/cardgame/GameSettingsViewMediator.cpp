/*
 * Fills a settings dialog once from the current table and lets it be closed. OnRegister wires the
 * close button and the destroy signal, then turns the table's settings into texts and on/off
 * toggles. The button, the signal and the short no-table timer all end in Close, where closed_
 * lets just the first of them act. Callbacks hold a handle to the mediator and test it before use,
 * and OnRemove gives the signal listener back.
 */
#include "cardgame/DialogHelpers.h"
#include "cardgame/GameSettingsView.h"
#include "framework/CasualNumberHelper.h"
#include "framework/Platform.h"
#include "table/GameRoomHelper.h"

namespace kolvar::cardgame {

void GameSettingsViewMediator::Inject(inject::Injector& in) {
    views_ = in.Get<framework::IViewManagerService>();
    localization_ = in.Get<framework::ILocalizationService>();
    rooms_ = in.Get<connection::IRoomService>();
    destroySettings_ = in.Get<table::DestroyGameSettingsViewSignal>();
    playAudio_ = in.Get<framework::PlayAudioSignal>();
}

void GameSettingsViewMediator::Close(bool withClick) {
    // The flag is set before the view is destroyed, so a second route, such as the signal after
    // the timer, does nothing.
    if (closed_) return;
    closed_ = true;
    if (auto* view = View.Get(); view && views_) views_->Destroy(*view);
    if (withClick) dialog::PlayClick(playAudio_.get());
}

void GameSettingsViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    auto self = base::MakeHandle(this);
    dialog::OnClick(view->CloseButton, [self] {
        if (auto* m = self.Get()) m->Close(true);
    });
    if (destroySettings_)
        destroyToken_ = destroySettings_->AddListener([self] {
            if (auto* m = self.Get()) m->Close(false);
        });

    // Both ways to close are wired by now, so the early returns below still leave a dialog that
    // can be dismissed.
    auto table = rooms_ ? rooms_->CurrentGame() : nullptr;
    if (!table) {
        if (auto* tweens = framework::Platform::Current().tweens)
            tweens->Delay(View, kNoTableCloseSeconds, [self] {
                if (auto* m = self.Get()) m->Close(false);
            });
        return;
    }
    const auto* l = localization_.get();
    dialog::SetLabel(view->CloseLabel, l, "Kapat");
    dialog::SetLabel(view->TypeCoopText, l, "Eşli");
    dialog::SetLabel(view->ScoreLabel, l, "Masa Skoru");
    dialog::SetLabel(view->TimeLabel, l, "Süre/sn");
    dialog::SetLabel(view->ChatsLabel, l, "Sohbet");
    dialog::SetLabel(view->SpectatorsLabel, l, "İzleyici");
    dialog::SetLabel(view->InviteOnlyLabel, l, "Davetli Masa");

    const auto settings = table::GameRoomHelper::Settings(table);
    // Without settings the captions stay translated, while the bet and the toggles keep what the
    // layout gave them.
    if (!settings) return;
    dialog::SetText(view->BetText,
                    framework::CasualNumberHelper::ToCasual(settings->Points(), true));
    dialog::SetOn(view->UITypeToggle, settings->Type() == 2);
    const std::int32_t timer = settings->Timer();
    // Exact matches only: 15 turns on the middle toggle, and a value such as 30 leaves these three
    // off.
    dialog::SetOn(view->UIToggle5, timer == 5);
    dialog::SetOn(view->UIToggle15, timer == 15);
    dialog::SetOn(view->UIToggle60, timer == 60);
    const std::int32_t score = settings->Score();
    dialog::SetOn(view->UIToggle51, score == 51);
    dialog::SetOn(view->UIToggle101, score == 101);
    dialog::SetOn(view->UIToggle151, score == 151);
    dialog::SetOn(view->UIChatToggle, settings->GeneralChat());
    dialog::SetOn(view->UISpectatorsToggle,
                  settings->Object && settings->Object->GetBool(
                                          table::GameRoomSettingsHelper::SPECTATORS_ADMITTED));
    dialog::SetOn(view->UIInviteToggle, settings->InvitationOnly());
}

void GameSettingsViewMediator::OnRemove() {
    // A token of 0 means no listener, so a repeated call removes nothing.
    if (destroySettings_ && destroyToken_) destroySettings_->RemoveListener(destroyToken_);
    destroyToken_ = 0;
}

}  // namespace kolvar::cardgame
