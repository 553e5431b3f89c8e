/*
 * Fills the create-table dialog from its salon and turns the player's choices into the settings
 * object dispatched with the salon's name. OnRegister looks up the salon, writes its minimum stake
 * and wires the buttons; the stake buttons then read and rewrite the input field, which is where
 * the stake is kept. Accept first copies the visible toggles onto the switches and the type group
 * and only then lets BuildSettings read those, so the order matters. Accept leaves the dialog
 * open; the close button or the destroy signal removes it.
 */
#include <charconv>

#include "cardgame/CreateGameView.h"
#include "cardgame/DialogHelpers.h"
#include "framework/CasualNumberHelper.h"
#include "table/GameRoomHelper.h"

namespace kolvar::cardgame {

namespace {
// Text made only of blanks gives an empty string; the check is needed because npos can't serve as
// an offset for substr.
std::string Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(first, last - first + 1));
}
}  // namespace

// Only the first dash splits: "1000 - 50000" gives "1000" and "50000". Without a dash the whole
// text is the minimum and Maximum stays unset, which ChangeStake answers with kDefaultMaximum.
BetRangeParts BetRangeParts::Parse(std::string_view range) {
    BetRangeParts parts;
    const auto dash = range.find('-');
    parts.Minimum = Trim(range.substr(0, dash));
    if (dash != std::string_view::npos) parts.Maximum = Trim(range.substr(dash + 1));
    return parts;
}

std::optional<std::int32_t> CreateGameViewMediator::ReadWholeNumber(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so "12a" parses as 12 with ptr short
    // of the end and is refused here. A leading minus is accepted, a leading plus or blank is not,
    // and a number beyond 32 bits sets ec.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

void CreateGameViewMediator::Inject(inject::Injector& in) {
    views_ = in.Get<framework::IViewManagerService>();
    localization_ = in.Get<framework::ILocalizationService>();
    rooms_ = in.Get<connection::IRoomService>();
    createGame_ = in.Get<table::CreateGameSignal>();
    destroyCreateGame_ = in.Get<table::DestroyCreateGameSignal>();
    playAudio_ = in.Get<framework::PlayAudioSignal>();
}

void CreateGameViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    auto salon = rooms_ && !view->RoomName.empty() ? rooms_->GetRoom(view->RoomName) : nullptr;
    // An unknown salon closes the dialog before any listener is added, so destroyToken_ stays
    // unset and OnRemove has nothing to take off.
    if (!salon) {
        OnCloseButtonClicked();
        return;
    }
    const BetRangeParts range = BetRangeParts::Parse(salon->BetRange);
    // The field gets the plain text because it is read back with ReadWholeNumber; only the label
    // shows the casual form.
    SetStakeText(range.Minimum);
    dialog::SetText(view->BetText, framework::CasualNumberHelper::ToCasual(range.Minimum, true));
    if (auto* field = view->BetInputField.Get())
        field->onSubmit.AddListener([h = view->BetInputField](const std::string&) {
            if (auto* f = h.Get()) f->Unfocus();
        });

    // The listeners hold a handle instead of a bare this, so a click or signal that comes after
    // the mediator is gone does nothing.
    auto self = base::MakeHandle(this);
    dialog::OnClick(view->CloseButton, [self] {
        if (auto* m = self.Get()) m->OnCloseButtonClicked();
    });
    dialog::OnClick(view->AcceptButton, [self] {
        if (auto* m = self.Get()) m->OnAcceptButtonClicked();
    });
    dialog::OnClick(view->MinusButton, [self] {
        if (auto* m = self.Get()) m->ChangeStake(-kStakeStep);
    });
    dialog::OnClick(view->PlusButton, [self] {
        if (auto* m = self.Get()) m->ChangeStake(kStakeStep);
    });
    if (destroyCreateGame_)
        destroyToken_ = destroyCreateGame_->AddListener([self] {
            if (auto* m = self.Get()) m->OnCloseButtonClicked();
        });

    const auto* l = localization_.get();
    dialog::SetLabel(view->BetLabel, l, "Masa Puanı");
    dialog::SetLabel(view->AcceptLabel, l, "Masa Aç");
    dialog::SetLabel(view->CloseLabel, l, "Kapat");
    dialog::SetLabel(view->TypeLabel, l, "Oyun Türü");
    dialog::SetLabel(view->TypeCoopText, l, "Eşli");
    dialog::SetLabel(view->TypeSingleText, l, "Tekli");
    dialog::SetLabel(view->TimeLabel, l, "Süre/sn");
    dialog::SetLabel(view->TimeNoneText, l, "Yok");
    dialog::SetLabel(view->ChatsLabel, l, "Sohbet");
    dialog::SetLabel(view->SpectatorChatLabel, l, "İzleyici Sohbeti");
    dialog::SetLabel(view->SpectatorsLabel, l, "El izleyiciye açık");
    dialog::SetLabel(view->InviteOnlyLabel, l, "Davetli Masa");
    dialog::SetLabel(view->BotsLabel, l, "Bot Aktif");
    dialog::SetLabel(view->SpectatorsEnabledLabel, l, "İzleyici");
}

void CreateGameViewMediator::OnRemove() {
    if (destroyCreateGame_ && destroyToken_) destroyCreateGame_->RemoveListener(destroyToken_);
    destroyToken_ = 0;
}

void CreateGameViewMediator::OnCloseButtonClicked() {
    // The close button and the lobby's signal may both arrive in one frame.
    if (closed_) return;
    // Set before Destroy, so a second close that arrives while the view is being destroyed returns
    // at the check.
    closed_ = true;
    if (auto* view = View.Get(); view && views_) views_->Destroy(*view);
    dialog::PlayClick(playAudio_.get());
}

void CreateGameViewMediator::SetStakeText(const std::string& text) {
    // The field itself stands for the native text box that a phone puts over it.
    if (auto* field = View ? View->BetInputField.Get() : nullptr) field->SetText(text);
}

void CreateGameViewMediator::ChangeStake(std::int32_t by) {
    auto* view = View.Get();
    if (!view || !rooms_) return;
    auto salon = rooms_->GetRoom(view->RoomName);
    if (!salon) return;
    const BetRangeParts range = BetRangeParts::Parse(salon->BetRange);
    auto* field = view->BetInputField.Get();
    // Summed in 64 bits, since a typed 2147483647 plus a step would overflow 32. Text that isn't a
    // whole number counts as 0.
    const std::int64_t stake =
        std::int64_t{ReadWholeNumber(field ? field->GetText() : "").value_or(0)} + by;
    const std::int32_t minimum = ReadWholeNumber(range.Minimum).value_or(kDefaultMinimum);
    const std::int32_t maximum =
        range.Maximum ? ReadWholeNumber(*range.Maximum).value_or(kDefaultMaximum) : kDefaultMaximum;
    // With a range of "1000-50000", 49500 plus a step is 50500 and becomes "50000"; 1500 minus a
    // step is 500 and becomes "1000". The maximum is tested first, so it wins if the two limits
    // cross.
    if (stake >= maximum)
        SetStakeText(range.Maximum ? *range.Maximum : std::to_string(kDefaultMaximum));
    else if (stake <= minimum)
        SetStakeText(range.Minimum);
    else
        SetStakeText(std::to_string(stake));
}

// The view must be alive here; OnAcceptButtonClicked checks that before the call. A missing switch
// reads as off, a missing group as 0 and an unreadable stake as 0.
gameserver::SFSObjectPtr CreateGameViewMediator::BuildSettings() const {
    const CreateGameView& view = *View.Get();
    using Settings = table::GameRoomSettingsHelper;
    auto switchOn = [](const base::Handle<engine::UISwitcher>& s) {
        auto* sw = s.Get();
        return sw && sw->Checked;
    };
    auto* field = view.BetInputField.Get();
    auto settings = gameserver::SFSObject::NewInstance();
    settings->PutInt(Settings::TABLE_POINT,
                     ReadWholeNumber(field ? field->GetText() : "").value_or(0));
    settings->PutInt(Settings::TYPE, dialog::SelectedValue(view.TypeToggleGroup));
    settings->PutInt(Settings::TIMER, dialog::SelectedValue(view.TimeToggleGroup));
    settings->PutInt(Settings::GAME_WINNING_SCORE, dialog::SelectedValue(view.ScoreToggleGroup));
    settings->PutBool(Settings::IS_CANAK, true);
    auto options = gameserver::SFSObject::NewInstance();
    options->PutBool(Settings::GENERAL_CHAT, switchOn(view.ChatsSwitcher));
    options->PutBool(Settings::SPECTATOR_CHAT, switchOn(view.SpectatorChatSwitcher));
    options->PutBool(Settings::HAND_OPEN_TO_SPECTATOR, switchOn(view.SpectatorsSwitcher));
    options->PutBool(Settings::ONLY_WITH_INVITATION, switchOn(view.InviteOnlySwitcher));
    options->PutBool(Settings::ROBOT_ACTIVE, switchOn(view.BotsSwitcher));
    settings->PutSFSObject(Settings::OPTIONAL_PARAMS, options);
    // The same switch decides the open hand above and the seats: kSpectatorSeats when on, 0 when
    // off.
    settings->PutInt(Settings::SPECTATOR_COUNT,
                     switchOn(view.SpectatorsSwitcher) ? kSpectatorSeats : 0);
    return settings;
}

void CreateGameViewMediator::OnAcceptButtonClicked() {
    auto* view = View.Get();
    if (!view) return;
    // The visible toggles drive the controls the settings are read from.
    const bool pairs = dialog::IsOn(view->UITypeToggle);
    dialog::SetOn(view->CoopToggle, pairs);
    if (!pairs)
        // Turning the pairs option off must leave another type selected, even after an earlier
        // accept turned the pairs option on.
        if (auto* group = view->TypeToggleGroup.Get(); group && !group->AnyTogglesOn())
            for (auto* option : group->Toggles())
                if (option != view->CoopToggle.Get()) {
                    option->SetIsOn(true);
                    break;
                }
    // A toggle missing from the layout switches its option off. The spectator chat and bot
    // switches are not copied here, so BuildSettings takes them as they stand.
    auto copy = [](const base::Handle<engine::Toggle>& from,
                   const base::Handle<engine::UISwitcher>& to) {
        if (auto* sw = to.Get()) sw->Checked = dialog::IsOn(from);
    };
    copy(view->UIChatToggle, view->ChatsSwitcher);
    copy(view->UISpectatorsToggle, view->SpectatorsSwitcher);
    copy(view->UIInviteToggle, view->InviteOnlySwitcher);
    if (createGame_) createGame_->Dispatch(view->RoomName, BuildSettings());
    dialog::PlayClick(playAudio_.get());
}

}  // namespace kolvar::cardgame
