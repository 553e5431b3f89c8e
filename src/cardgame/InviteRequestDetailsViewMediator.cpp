/*
 * Reads the room's settings once, writes the values and their captions, and moves the view into
 * the pop-up's container last, so it arrives there already filled. A missing view, room, container
 * or settings object stops the work before anything is changed.
 */
#include "cardgame/DialogHelpers.h"
#include "cardgame/InviteRequestDetailsView.h"
#include "framework/CasualNumberHelper.h"
#include "table/GameRoomHelper.h"

namespace kolvar::cardgame {

void InviteRequestDetailsViewMediator::Inject(inject::Injector& in) {
    localization_ = in.Get<framework::ILocalizationService>();
    views_ = in.Get<framework::IViewManagerService>();
}

void InviteRequestDetailsViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view || !view->Room || !view->Container) return;
    const auto settings = table::GameRoomHelper::Settings(view->Room);
    if (!settings) return;
    const auto* l = localization_.get();
    dialog::SetText(view->BetText,
                    framework::CasualNumberHelper::ToCasual(settings->Points(), false));
    // Type 2 is shown as "Eşli" and every other value as "Tekli".
    dialog::SetLabel(view->TypeText, l,
                     settings->Type() == 2 ? framework::N_("Eşli") : framework::N_("Tekli"));
    const std::int32_t timer = settings->Timer();
    // Zero means no time limit and gets a word that goes through localization. Any other value is
    // printed as a plain number, so 15 becomes "15".
    if (timer == 0)
        dialog::SetLabel(view->TimeText, l, "Yok");
    else
        dialog::SetText(view->TimeText, std::to_string(timer));
    dialog::SetText(view->ScoreText, std::to_string(settings->Object->GetInt(
                                         table::GameRoomSettingsHelper::GAME_WINNING_SCORE)));
    dialog::SetLabel(view->BetLabel, l, "M.Puanı");
    dialog::SetLabel(view->ScoreLabel, l, "M.Skoru");
    dialog::SetLabel(view->TimeLabel, l, "Süre/sn");
    dialog::SetLabel(view->TypeLabel, l, "Oyun Türü");
    dialog::MoveInto(*view, view->Container);
}

void InviteRequestDetailsViewMediator::OnRemove() {
    // The pop-up destroys this view with itself; the view manager must not keep it.
    if (auto* view = View.Get(); view && views_) views_->RemoveFromList(*view);
}

}  // namespace kolvar::cardgame
