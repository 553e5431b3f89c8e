/*
 * Fills the end panel when its view is registered and handles the ways out of it. OnRegister needs
 * the view's Data to be set already: it passes the result to the card game for the details and
 * compares the winners' names with the local player's for the confetti. Accept serves both the
 * button and the end of the bar that InitTimer runs, while Quit leaves the game.
 */
#include "table/GameFinishedViewMediator.h"

#include "connection/UserHelper.h"
#include "framework/Platform.h"

namespace kolvar::table {

namespace {

// Returns a view into the caller's text, so that text must outlive the result. Blank input is
// caught first, because the length could not be worked out without a first character.
std::string_view Trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n";
    const auto first = s.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

bool GameFinishedViewMediator::IsWinner(std::string_view userName, std::string_view displayName) {
    const std::string_view me = Trim(displayName);
    if (me.empty()) return false;
    constexpr std::string_view kJoin = " ve ";
    // Cuts off one name per pass. For "Can ve Ada" and the player "Ada", the first cut is at 3 and
    // "Can" differs; 3 + 4 characters are dropped, and "Ada" is compared whole. The test for npos
    // must come before remove_prefix, which needs a real position.
    for (;;) {
        const auto cut = userName.find(kJoin);
        if (Trim(userName.substr(0, cut)) == me) return true;
        if (cut == std::string_view::npos) return false;
        userName.remove_prefix(cut + kJoin.size());
    }
}

void GameFinishedViewMediator::Inject(inject::Injector& in) {
    RoomService = in.Get<connection::IRoomService>();
    IngameModel = in.Get<IIngameModel>();
    ViewManagerService = in.Get<framework::IViewManagerService>();
    LocalizationService = in.Get<framework::ILocalizationService>();
    PutGameFinishedDetails = in.Get<PutGameFinishedDetailsSignal>();
    PlayAudio = in.Get<framework::PlayAudioSignal>();
    GameIdle = in.Get<GameIdleSignal>();
    SystemMessage = in.Get<framework::SystemMessageSignal>();
    SmartFoxService = in.Get<connection::ISmartFoxService>();
}

std::string GameFinishedViewMediator::T(const std::string& text) const {
    return LocalizationService ? LocalizationService->_(text) : text;
}

void GameFinishedViewMediator::Click() const {
    if (PlayAudio) PlayAudio->Dispatch(framework::Sounds::ClickClip(), 1.0f);
}

void GameFinishedViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    for (const auto* button : {&view->QuitButton, &view->AcceptButton})
        if (auto* b = button->Get()) b->Object()->SetActive(false);
    if (auto* b = view->QuitButton.Get()) b->onClick.AddListener([this] { Quit(); });
    if (auto* b = view->AcceptButton.Get()) b->onClick.AddListener([this] { Accept(); });
    if (auto* t = view->TitleText.Get()) t->SetText(T("Oyun Sonlandı"));
    if (auto* t = view->QuitButtonText.Get()) t->SetText(T("Çık"));
    if (auto* t = view->AcceptButtonText.Get()) t->SetText(T("Tamam"));
    if (PutGameFinishedDetails) PutGameFinishedDetails->Dispatch(view->Container, view->Data);
    if (SystemMessage) SystemMessage->Dispatch("Oyun Sonlandı");
    const auto winners = view->Data ? view->Data->TryGetUtfString("userName") : std::nullopt;
    const auto me = SmartFoxService ? SmartFoxService->Me() : nullptr;
    // A missing screen name becomes an empty string, which IsWinner never matches, so no confetti
    // is thrown.
    if (winners && IsWinner(*winners, connection::UserHelper::ScreenName(me).value_or("")))
        view->Animate(kConfetti);
}

void GameFinishedViewMediator::OnRemove() {
    // The timer's callbacks use this mediator directly, so it must not run on after removal.
    timer_.Kill();
}

void GameFinishedViewMediator::InitTimer(double seconds) {
    // Stops an earlier bar, so a restart cannot leave two timers that both end in Accept.
    timer_.Kill();
    auto* tweens = framework::Platform::Current().tweens;
    if (!tweens || !View) return;
    // Runs from 1 to 0: at 0.25 the mask is 96.5 wide and the colour is 0.75 red and 0.25 green.
    // The bar's own alpha is kept.
    timer_ = tweens->Value(View, 1.0f, 0.0f, seconds)
                 .OnUpdate([this](float value) {
                     auto* view = View.Get();
                     if (!view) return;
                     if (auto* mask = view->TimerBarMask.Get())
                         mask->SetSizeDelta({value * kTimerBarWidth, mask->SizeDelta().y});
                     if (auto* bar = view->TimerBar.Get())
                         bar->SetColour({1.0f - value, value, 0.0f, bar->GetColour().a});
                 })
                 .OnComplete([this] { Accept(); });
}

void GameFinishedViewMediator::Quit() {
    if (RoomService) RoomService->LeaveGame();
    if (auto* view = View.Get(); view && ViewManagerService) ViewManagerService->Destroy(*view);
    Click();
}

void GameFinishedViewMediator::Accept() {
    // Spectators, and players whose game is gone, skip only StartGame; for them too the panel
    // closes and GameIdle is raised.
    if (IngameModel && !IngameModel->AmISpectator() && RoomService && RoomService->CurrentGame())
        RoomService->StartGame();
    if (auto* view = View.Get(); view && ViewManagerService) ViewManagerService->Destroy(*view);
    Click();
    if (GameIdle) GameIdle->Dispatch();
}

}  // namespace kolvar::table
