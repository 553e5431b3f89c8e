/*
 * Runs the panel shown before a game. Registration fills the texts from the room's settings, wires
 * the buttons and, after a short delay, starts from the view's time value. InitTimer then either
 * shows the waiting text or runs a countdown whose end takes the same path as the start button.
 * SetButton derives the visible buttons from the settings and the shared table model, so both must
 * be in place before it runs. The game-started signal schedules the closing of the panel and
 * related views.
 */
#include "table/GameStartingViewMediator.h"

#include <cmath>
#include <vector>

#include "connection/SmartFoxQueueType.h"
#include "framework/CasualNumberHelper.h"
#include "framework/Platform.h"
#include "framework/ViewsByName.h"
#include "platform/engine/CanvasGroup.h"

namespace kolvar::table {

// The canvas group is created on first use, so a panel whose opacity was never set may have none.
// Alpha reports such a panel as fully opaque.
void GameStartingView::SetAlpha(float alpha) {
    auto* object = Object();
    if (!object) return;
    auto* group = object->Find<engine::CanvasGroup>();
    if (!group) group = object->Add<engine::CanvasGroup>();
    group->SetAlpha(alpha);
}

float GameStartingView::Alpha() const {
    auto* object = Object();
    auto* group = object ? object->Find<engine::CanvasGroup>() : nullptr;
    return group ? group->Alpha() : 1.0f;
}

namespace {

void Show(engine::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
// Switches the whole scene object that carries the component, not the component alone, so a button
// disappears together with its children. An empty handle is skipped, so a view may leave widgets
// unassigned.
template <typename C>
void Show(const base::Handle<C>& component, bool shown) {
    if (auto* c = component.Get()) Show(c->Object(), shown);
}
void Show(const base::Handle<engine::SceneObject>& object, bool shown) {
    Show(object.Get(), shown);
}

void SetText(const base::Handle<engine::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

template <typename F>
void OnClick(const base::Handle<engine::Button>& button, F&& f) {
    if (auto* b = button.Get()) b->onClick.AddListener(std::forward<F>(f));
}

}  // namespace

void GameStartingViewMediator::Inject(inject::Injector& in) {
    LocalizationService = in.Get<framework::ILocalizationService>();
    RoomService = in.Get<connection::IRoomService>();
    ViewManagerService = in.Get<framework::IViewManagerService>();
    IngameModel = in.Get<IIngameModel>();
    GameStarted = in.Get<GameStartedSignal>();
    PlayAudio = in.Get<framework::PlayAudioSignal>();
    SmartFoxService = in.Get<connection::ISmartFoxService>();
    Neighbours = in.Get<ITableNeighbours>();
}

// The source text doubles as the lookup key, so it can stand in as the result when no localization
// service is bound.
std::string GameStartingViewMediator::T(const std::string& text) const {
    return LocalizationService ? LocalizationService->_(text) : text;
}

void GameStartingViewMediator::Click() const {
    if (PlayAudio) PlayAudio->Dispatch(framework::Sounds::ClickClip(), 1.0f);
}

tween::TweenManager* GameStartingViewMediator::Tweens() const {
    return framework::Platform::Current().tweens;
}

void GameStartingViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    // Clears the request flag before the table check, so it is consumed even when the panel closes
    // itself straight away.
    if (IngameModel) IngameModel->SetOpenGameStartingView(false);
    auto table = RoomService ? RoomService->CurrentGame() : nullptr;
    // Without a table there is nothing to start. Leaving here means that no signal, button or time
    // listener has been attached yet.
    if (!table) {
        if (ViewManagerService) ViewManagerService->Destroy(*view);
        return;
    }
    if (GameStarted) GameStarted->AddListener(this, &GameStartingViewMediator::OnGameStarted);

    SetText(view->StartNowButtonText, T("Başla"));
    SetText(view->QuitButtonText, T("Çık"));
    SetText(view->InviteButtonText, T("Davet Et"));
    SetText(view->StartWithBotButtonText, T("Hemen Oyna"));
    OnClick(view->QuitButton, [this] { Quit(); });
    OnClick(view->StartNowButton, [this] { StartNow(); });
    OnClick(view->InviteButton, [this] { Invite(); });
    OnClick(view->StartWithBotButton, [this] { StartWithRobots(); });

    // Must precede SetButton, which reads this member to decide on the robot and quit buttons. It
    // is a snapshot: later changes of the room's settings variable are not picked up by this
    // panel.
    settings = GameRoomHelper::Settings(table);
    SetButton(false);
    // A helper around a null object answers 0 and false, so the texts below need no separate
    // branch. Without settings the type shows as "Tekli" and the time as 0 seconds.
    const GameRoomSettingsHelper s = settings.value_or(GameRoomSettingsHelper(nullptr));
    SetText(view->BetText, framework::CasualNumberHelper::ToCasual(s.Points(), true));
    SetText(view->TypeText, s.Type() == 2 ? T("Eşli") : T("Tekli"));
    SetText(view->ScoreText, framework::FormatText(T("{0} Sayı"), {std::to_string(s.Score())}));
    SetText(view->TimeText, framework::FormatText(T("{0}sn"), {std::to_string(s.Timer())}));

    // From here on each SetTime call restarts the countdown. A time set earlier had no listener
    // and was only stored, which is why the delayed call below reads Time() when it fires instead
    // of capturing a value now.
    view->SetTimeListener([this](std::int32_t seconds) { InitTimer(seconds); });
    if (auto* tweens = Tweens())
        tweens->Delay(View, kTimerDelay, [this] {
            if (auto* v = View.Get()) InitTimer(v->Time());
        });
    // Behind the scoreboard the panel stays invisible, yet its countdown still runs.
    if (ViewManagerService && framework::ViewByName(*ViewManagerService, "ScoreboardView"))
        view->SetAlpha(0);
}

// Killing the timer keeps a countdown in progress from calling StartNow after the panel is gone.
// The listener captures this mediator, so the view must drop it as well.
void GameStartingViewMediator::OnRemove() {
    timer_.Kill();
    if (GameStarted) GameStarted->RemoveAllListeners(this);
    if (auto* view = View.Get()) view->SetTimeListener({});
}

void GameStartingViewMediator::InitTimer(std::int32_t seconds) {
    // Comes first so that two countdowns never run together: a restart from 10 to 30 must not let
    // the old one declare the player ready early.
    timer_.Kill();
    auto* view = View.Get();
    if (!view) return;
    if (seconds == 0) {
        SetText(view->InfoText, T("Diğer oyuncular bekleniyor"));
        return;
    }
    SetButton(true);
    auto* tweens = Tweens();
    if (!tweens) return;
    // The value falls linearly from the number of seconds to 0 over that same number of seconds,
    // so at each moment it equals the time left.
    timer_ =
        tweens->Value(View, float(seconds), 0.0f, double(seconds))
            .SetEase(tween::Ease::Linear)
            .OnUpdate([this](float value) {
                // Rounding down and adding 1 counts started seconds: 9.4 left shows 10 and 0.3
                // left shows 1, so the text does not reach 0 before the start.
                if (auto* v = View.Get())
                    SetText(v->InfoText, LocalizationService
                                             ? LocalizationService->_(
                                                   "{0} Saniye içerisinde oyun başlayacak",
                                                   {std::to_string(int(std::floor(value)) + 1)})
                                             : std::to_string(int(std::floor(value)) + 1));
            })
            .OnComplete([this] { StartNow(); });
}

void GameStartingViewMediator::SetButton(bool starting) {
    auto* view = View.Get();
    if (!view) return;
    // Hides everything first, so the result depends on the current state alone and not on what an
    // earlier call left visible.
    Show(view->StartWithBotButton, false);
    Show(view->QuitButton, false);
    Show(view->StartNowButton, false);
    Show(view->InviteButton, false);
    Show(view->ButtonContainer, false);
    Show(view->QuitButton, true);
    Show(view->ButtonContainer, true);
    auto table = RoomService ? RoomService->CurrentGame() : nullptr;
    // Someone who is not the owner keeps the button hidden from above. The owner sees it only
    // while waiting, and not at a table whose name contains "SSA".
    if (IngameModel && IngameModel->AmIOwner())
        Show(view->InviteButton,
             !starting && table && table->Name().find("SSA") == std::string::npos);
    // Robots are offered to the seated owner of a table that admits them, while it waits: the
    // server fills the empty seats only for that player, and a full table is already counting.
    Show(view->StartWithBotButton, !starting && IngameModel && IngameModel->AmIOwner() &&
                                       !IngameModel->AmISpectator() && settings &&
                                       settings->ShowStartWithRobotButton());
    // Stays last because it overrides the quit button shown above: in a duello the player gets no
    // way out while the model says leaving is not allowed.
    if (settings && settings->IsDuello() && IngameModel && !IngameModel->CanLeave())
        Show(view->QuitButton, false);
}

// Reached from the button and from the end of the countdown, so the click sound plays in both
// cases. Disabling the button prevents a second press from sending another start.
void GameStartingViewMediator::StartNow() {
    if (RoomService) RoomService->StartGame(RoomService->CurrentGame());
    if (auto* view = View.Get())
        if (auto* button = view->StartNowButton.Get()) button->SetInteractable(false);
    Click();
}

void GameStartingViewMediator::Quit() {
    if (RoomService) RoomService->LeaveGame();
    if (auto* view = View.Get(); view && ViewManagerService) ViewManagerService->Destroy(*view);
    Click();
}

void GameStartingViewMediator::Invite() {
    Click();
    if (Neighbours) Neighbours->OpenInvite();
}

void GameStartingViewMediator::StartWithRobots() {
    auto table = RoomService ? RoomService->CurrentGame() : nullptr;
    if (!table || !SmartFoxService) return;
    SmartFoxService->Send(
        gameserver::ExtensionRequest{"$SWR", gameserver::SFSObject::NewInstance(), table},
        connection::SmartFoxQueueType::NONE);
}

void GameStartingViewMediator::OnGameStarted() {
    auto* tweens = Tweens();
    if (!tweens || !ViewManagerService) return;
    // Not the panel's own: the scoreboard goes too, even when the table screen closed the panel
    // first.
    std::weak_ptr<framework::IViewManagerService> views = ViewManagerService;
    tweens->Delay(tween::Owner::Process(), kCloseAfterStart, [views] {
        auto v = views.lock();
        if (!v) return;
        v->Destroy<GameStartingView>();
        framework::DestroyViewsByName(*v, "ScoreboardView");
        framework::DestroyViewsByName(*v, "SharePotBrokenView");
    });
}

}  // namespace kolvar::table
