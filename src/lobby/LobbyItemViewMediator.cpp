/*
 * Fills one salon card from its room record and turns taps into requests. Registration wires the
 * buttons and signals and writes the texts, which each room update then rewrites. Tapping the card
 * either dispatches quick play or raises the loading view, starts a timed wait and subscribes to
 * the room. A join or a refusal cancels that wait; if neither comes, the timeout removes the
 * loading view.
 */
#include "lobby/LobbyItemViewMediator.h"

#include "framework/AlertView.h"
#include "framework/CasualNumberHelper.h"
#include "framework/SOManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/RichText.h"

namespace kolvar::lobby {

namespace {

void SetText(const base::Handle<engine::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

// Any of these may be null: each use below checks its pointer first.
void LobbyItemViewMediator::Inject(inject::Injector& in) {
    rooms_ = in.Get<connection::IRoomService>();
    views_ = in.Get<framework::IViewManagerService>();
    routines_ = in.Get<framework::IRoutineRunnerService>();
    localization_ = in.Get<framework::ILocalizationService>();
    roomsUpdated_ = in.Get<connection::SmartFoxRoomsUpdatedSignal>();
    roomJoin_ = in.Get<connection::SmartFoxRoomJoinSignal>();
    subscribeFailed_ = in.Get<RoomSubscribeFailedSignal>();
    playNow_ = in.Get<PlayNowSignal>();
    requestCreateGame_ = in.Get<table::RequestCreateGameSignal>();
    playAudio_ = in.Get<framework::PlayAudioSignal>();
}

void LobbyItemViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    if (auto* button = view->Object()->Find<engine::Button>())
        button->onClick.AddListener([this] { OnClick(); });
    if (auto* create = view->CreateGameButton.Get())
        create->onClick.AddListener([this] { OnCreateGame(); });
    SetText(view->BetLabelText, T("BAHİS MİKTARI"));
    SetText(view->CreateGameButtonText, T("Masa Aç"));
    UpdateTexts();
    // Registers the listeners under this mediator, so that OnRemove can take them off by owner.
    auto self = base::MakeHandle(this);
    if (roomsUpdated_)
        roomsUpdated_->AddListener(
            self, [this](const std::vector<connection::RoomVOPtr>&) { UpdateTexts(); });
    // Any room join counts, whichever room it is. The loading view is not closed here; this class
    // closes it only on timeout.
    if (roomJoin_)
        roomJoin_->AddListener(self, [this](const gameserver::RoomPtr&,
                                            const connection::EventPtr&) { StopWatchdog(); });
    if (subscribeFailed_) subscribeFailed_->AddListener(self, [this] { StopWatchdog(); });
}

void LobbyItemViewMediator::OnRemove() {
    for (inject::SignalBase* s : std::initializer_list<inject::SignalBase*>{
             roomsUpdated_.get(), roomJoin_.get(), subscribeFailed_.get()})
        if (s) s->RemoveAllListeners(this);
    // Otherwise a wait begun by this card could still run out after its removal.
    StopWatchdog();
}

std::string LobbyItemViewMediator::BetRangeLabel(const std::string& betRange) {
    std::string range = betRange;
    // Drops the spaces around the dash so that the cut below leaves no trailing blank: "1000 -
    // 5000" becomes "1000-5000", then "1000". Without a dash the whole text is kept.
    for (auto at = range.find(" - "); at != std::string::npos; at = range.find(" - "))
        range.replace(at, 3, "-");
    const std::string lowest = range.substr(0, range.find('-'));
    // The range is the server's text: grouped as it stands, never read as markup.
    return "   " + engine::EscapeRichText(framework::CasualNumberHelper::ToCasual(lowest, true)) +
           "<size=25><sprite=\"EmojiTarvelin\" name=\"tq\"></size>";
}

void LobbyItemViewMediator::UpdateTexts() {
    auto* view = View.Get();
    if (!view || !view->VO) return;
    const auto& salon = *view->VO;
    SetText(view->BetRangeText, BetRangeLabel(salon.BetRange));
    SetText(view->MinEntryText, std::to_string(salon.MinEntry));
    // Reaching the limit already counts as full: 100 of 100 shows the full text, 99 of 100 the
    // player count.
    if (salon.UserCount >= salon.MaxUserCount) {
        SetText(view->UserCountText, T("Dolu"));
    } else {
        const std::string count = std::to_string(salon.UserCount);
        // The count goes in twice: as a number to choose the plural form, as text to fill {0}.
        SetText(view->UserCountText, localization_ ? localization_->_n("{0} Oyuncu", "{0} Oyuncu",
                                                                       salon.UserCount, {count})
                                                   : framework::FormatText("{0} Oyuncu", {count}));
    }
}

void LobbyItemViewMediator::OnClick() {
    auto* view = View.Get();
    if (!view || !view->VO) return;
    const std::string name = view->VO->Name;
    framework::SOManager::nextReset();
    // Only the comparison ignores case; the signal and the subscription get the name as the record
    // spells it.
    if (Lower(name) == kQuickPlaySalon) {
        if (playNow_) playNow_->Dispatch(name);
    } else {
        if (views_) views_->Get<framework::LoadingView>(true);
        // A second tap starts the full 15 seconds again. Without this stop, the handle of the
        // first routine would be overwritten and that routine could no longer be cancelled. The
        // new wait starts before the subscription, so even an immediate refusal finds it running
        // and ends it.
        StopWatchdog();
        if (routines_) _routine = routines_->StartRoutine(Watchdog());
        if (rooms_) rooms_->SubscribeRoom(name);
    }
    Click();
}

void LobbyItemViewMediator::OnCreateGame() {
    auto* view = View.Get();
    if (!view || !view->VO) return;
    if (requestCreateGame_) requestCreateGame_->Dispatch(view->VO->Name);
    Click();
}

engine::Routine LobbyItemViewMediator::Watchdog() {
    // Neither the salon room nor a refusal came: give the home screen back to the user.
    auto self = base::MakeHandle(this);
    co_await engine::WaitSeconds(kJoinWatchdog);
    // The mediator may be gone after the wait; the local handle lives in the coroutine and can
    // still be tested, while members cannot.
    if (!self) co_return;
    // Cleared before the view is destroyed, so whatever that sets off sees no running watchdog and
    // does not try to stop this routine from within itself.
    _routine = {};
    if (views_) views_->Destroy<framework::LoadingView>();
}

// May be called with nothing running; it then just clears the handle.
void LobbyItemViewMediator::StopWatchdog() {
    if (_routine.Running() && routines_) routines_->StopRoutine(_routine);
    _routine = {};
}

void LobbyItemViewMediator::Click() const {
    if (playAudio_) playAudio_->Dispatch(framework::Sounds::ClickClip(), 1.0f);
}

// Without a localization service the source text itself is shown.
std::string LobbyItemViewMediator::T(const std::string& text) const {
    return localization_ ? localization_->_(text) : text;
}

}  // namespace kolvar::lobby
