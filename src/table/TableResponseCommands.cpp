/*
 * Turns server responses into table events. Each command's Execute first compares Command with its
 * own kActsOn and does nothing for other messages. Level, duel and doubling messages are passed on
 * as signals with their data unread, while a break or a kick vote is handled here and ends the
 * sequence through Fail. Collaborators come from Inject as optional services, so they are checked
 * for null before use.
 */
#include "table/TableResponseCommands.h"

#include "connection/UserHelper.h"
#include "platform/engine/ui/RichText.h"
#include "table/GameRoomHelper.h"
#include "table/PanelServices.h"
#include "table/TablePanelViews.h"

namespace kolvar::table {

namespace {
// A display name from the server, never read as markup.
std::string Shown(const gameserver::UserPtr& user) {
    return engine::EscapeRichText(connection::UserHelper::ScreenName(user).value_or(std::string()));
}
}  // namespace

void LevelChangedCommand::Execute() {
    if (Command == kActsOn && levelChanged_) levelChanged_->Dispatch(Data);
}

// Dispatches with kind 0. VSViewMediator acts only on kind 1, so the duel screen does not react to
// this first dispatch.
void VSCommand::Execute() {
    if (Command == kActsOn && vs_) vs_->Dispatch(0, Data);
}

void DoubleCommand::Execute() {
    if (Command == kActsOn && double_) double_->Dispatch(Data);
}

void CheckPauseGameCommand::Inject(inject::Injector& in) {
    views_ = Optional<framework::IViewManagerService>(in);
    rooms_ = Optional<connection::IRoomService>(in);
    smartFox_ = Optional<connection::ISmartFoxService>(in);
    model_ = Optional<IIngameModel>(in);
    pauseGame_ = Optional<PauseGameSignal>(in);
}

void CheckPauseGameCommand::Execute() {
    // These early returns come before Fail, so a break message that does not apply here leaves the
    // sequence running.
    if (Command != kActsOn || !rooms_ || !rooms_->CurrentGame()) return;
    if (!model_ || model_->AmISpectator()) return;
    const bool paused = Data && Data->GetBool("isPause");
    const std::string name = Data ? Data->GetUtfString("userName") : std::string();
    gameserver::UserPtr user;
    if (!name.empty() && smartFox_) user = smartFox_->Client().GetUserByName(name);
    auto* view = views_ ? views_->Get<BreakView>(paused) : nullptr;
    if (view) {
        view->Status = paused;
        // An unknown or missing name keeps the user the view already has, whereas Status and
        // Timeout are overwritten each time, Timeout with 0 if there is no data.
        if (user) view->User = user;
        view->Timeout = Data ? Data->GetInt("count") : 0;
    }
    if (pauseGame_) pauseGame_->Dispatch(paused);
    Fail();
}

void CheckKickUserCommand::Inject(inject::Injector& in) {
    showAlert_ = Optional<framework::ShowAlertSignal>(in);
    localization_ = Optional<framework::ILocalizationService>(in);
    smartFox_ = Optional<connection::ISmartFoxService>(in);
    rooms_ = Optional<connection::IRoomService>(in);
}

void CheckKickUserCommand::Execute() {
    if (Command != kActsOn) return;
    // Called before the checks, so a question that is dropped below still ends the sequence.
    Fail();
    const std::string kicker = Data ? Data->GetUtfString("kicker") : std::string();
    const std::string kicked = Data ? Data->GetUtfString("kicked") : std::string();
    if (kicker.empty() || kicked.empty() || !smartFox_ || !showAlert_) return;
    auto table = rooms_ ? rooms_->CurrentGame() : nullptr;
    auto ownerSeat = GameRoomHelper::Seat(table, GameRoomHelper::OwnerSlot(table));
    // An owner seat without a user id compares as an empty string, which cannot match because an
    // empty kicker was already turned away.
    if (!ownerSeat || ownerSeat->UserId().value_or(std::string()) != kicker) return;
    kicker_ = smartFox_->Client().GetUserByName(kicker);
    kicked_ = smartFox_->Client().GetUserByName(kicked);
    if (!kicker_ || !kicked_) return;

    // The Turkish text is both the lookup key and the fallback when there is no localization
    // service.
    auto T = [this](const std::string& text, const framework::FormatArgs& args = {}) {
        return framework::FormatText(localization_ ? localization_->_(text) : text, args);
    };
    auto vo = std::make_shared<framework::AlertVO>();
    vo->Text =
        T("{0} (Masa Yöneticisi) {1} isimli oyuncuyu masadan atmak istiyor, onaylıyor "
          "musunuz?",
          {Shown(kicker_), Shown(kicked_)});
    using Colour = framework::AlertButtonVO::AlertButtonColor;
    // The order matters: the callback takes 1 as a yes, the place of the green button counted from
    // 0.
    vo->Buttons = std::vector<framework::AlertButtonVO>{{Colour::Red, T("Hayır"), nullptr},
                                                        {Colour::Green, T("Evet"), nullptr}};
    // The answer comes after Execute has returned, and the callback still needs rooms_ and
    // kicked_, so the command is retained until the callback releases it.
    Retain();
    auto self = base::MakeHandle(this);
    vo->OnComplete = [self](std::int32_t pressed) {
        if (!self) return;
        if (self->rooms_) self->rooms_->VoteKick(self->kicked_, pressed == 1);
        self->Release();
    };
    showAlert_->Dispatch(vo);
}

}  // namespace kolvar::table
