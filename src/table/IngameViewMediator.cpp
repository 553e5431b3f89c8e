/*
 * Runs the table screen from opening to removal: it lays out seats and panels, feeds room events
 * into the display and turns button presses into requests or further views. OnRegister prepares
 * the view first, then attaches the listeners, builds the move timer and resets the screen, and
 * dispatches the game's init signal only after that; OnRemove undoes this. Room events mostly end
 * in UpdateInfo, which recomputes seats_, the table from slot number to screen position that the
 * timer's display calls look up. Leaving is indirect: a button or signal asks the room service to
 * leave, and the screen closes when the exit or room removal event comes back. Delayed work is
 * bound to the view or to a handle, because the screen can go while it is pending.
 */
#include "table/IngameViewMediator.h"

#include "connection/ConnectionRegistry.h"
#include "connection/IGlobalChatPanel.h"
#include "connection/UserHelper.h"
#include "framework/CasualNumberHelper.h"
#include "framework/Platform.h"
#include "framework/RadioToggle.h"
#include "framework/SOManager.h"
#include "framework/ViewsByName.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/RichText.h"
#include "platform/tween/AlphaTweens.h"
#include "platform/tween/SceneTweens.h"
#include "table/GameRoomHelper.h"
#include "table/TablePanelViews.h"

namespace kolvar::table {

using connection::UserHelper;
using framework::SOManager;
using gameserver::EventPtr;
using gameserver::RoomPtr;
using gameserver::UserPtr;
using Colour = framework::AlertButtonVO::AlertButtonColor;

namespace {

constexpr engine::Colour kGreyCaption{0.55f, 0.58f, 0.63f, 1.0f};
// These two are the values of the GAME_STATE room variable that make OnRoomVariablesUpdate clear
// the ready marks; other values only refresh the display.
constexpr std::int32_t kPlaying = 2;
constexpr std::int32_t kStarted = 6;
constexpr const char* kChatPanelViewName = "IngameChatPanelView";

// RectTransform and SceneObject handles have their own overloads because they reach the scene
// object differently from ordinary components. For those handle types the plain functions win over
// the template below. An empty or expired handle is ignored in each version, so callers need no
// check.
void Show(const Handle<RectTransform>& rect, bool shown) {
    if (auto* r = rect.Get()) r->Object().SetActive(shown);
}
void Show(const Handle<SceneObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}
template <typename T>
void Show(const Handle<T>& component, bool shown) {
    if (auto* c = component.Get()) c->Object()->SetActive(shown);
}
// Reads the object's own active flag, so a panel under an inactive parent still counts as shown.
// An empty handle counts as hidden.
bool Shown(const Handle<RectTransform>& rect) {
    auto* r = rect.Get();
    return r && r->Object().ActiveSelf();
}
// Adds a listener and leaves earlier ones in place, so wiring the same button twice would run its
// action twice per click.
template <typename F>
void OnClick(const Handle<Button>& button, F&& f) {
    if (auto* b = button.Get()) b->onClick.AddListener(std::forward<F>(f));
}
void SetText(const Handle<Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

}  // namespace

// The other methods test these pointers before use, so a service or signal that is null switches
// off its feature and leaves the rest of the screen working. OnRegister reads them at once, so
// injection has to come before it.
void IngameViewMediator::Inject(inject::Injector& in) {
    model_ = in.Get<IIngameModel>();
    views_ = in.Get<framework::IViewManagerService>();
    breadcrumbs_ = in.Get<framework::IBreadcrumbsService>();
    localization_ = in.Get<framework::ILocalizationService>();
    smartFox_ = in.Get<connection::ISmartFoxService>();
    rooms_ = in.Get<connection::IRoomService>();
    pictures_ = in.Get<connection::IProfilePictureService>();
    neighbours_ = in.Get<ITableNeighbours>();
    initGame_ = in.Get<InitGameSignal>();
    destroyGame_ = in.Get<DestroyGameSignal>();
    createDouble_ = in.Get<CreateDoubleSignal>();
    createVS_ = in.Get<CreateVSSignal>();
    roomVariables_ = in.Get<connection::SmartFoxRoomVariablesUpdateSignal>();
    userEnter_ = in.Get<connection::SmartFoxUserEnterRoomSignal>();
    userExit_ = in.Get<connection::SmartFoxUserExitRoomSignal>();
    roomRemove_ = in.Get<connection::SmartFoxRoomRemoveSignal>();
    closeChatPanel_ = in.Get<CloseIngameChatPanelSignal>();
    showGameSettings_ = in.Get<ShowGameSettingsViewSignal>();
    destroyGameSettings_ = in.Get<DestroyGameSettingsViewSignal>();
    pauseGame_ = in.Get<PauseGameSignal>();
    gameFinished_ = in.Get<GameFinishedSignal>();
    showAlert_ = in.Get<framework::ShowAlertSignal>();
    gameStarting_ = in.Get<GameStartingSignal>();
    gameStarted_ = in.Get<GameStartedSignal>();
    scoreboardPrepare_ = in.Get<ScoreboardPrepareSignal>();
    scoreboardReady_ = in.Get<ScoreboardReadySignal>();
    scoreboardFailed_ = in.Get<ScoreboardFailedSignal>();
    playAudio_ = in.Get<framework::PlayAudioSignal>();
    gameIdle_ = in.Get<GameIdleSignal>();
    activeSlotChanged_ = in.Get<IngameActiveSlotChangedSignal>();
    autoPlay_ = in.Get<IngameAutoPlaySignal>();
    cleanAutoPlayCount_ = in.Get<IngameCleanAutoPlayCountSignal>();
    startGame_ = in.Get<StartGameSignal>();
    sendGift_ = in.Get<SendGiftUserToUserSignal>();
    levelChanged_ = in.Get<LevelChangedSignal>();
    exitRoom_ = in.Get<ExitRoomSignal>();
    userVariables_ = in.Get<connection::SmartFoxUserVariablesUpdateSignal>();
}

// ---- Registration and removal ----

void IngameViewMediator::OnRegister() {
    // A view without a room leaves registered_ false, which makes OnEnabled and OnRemove return
    // early: nothing was set up, so there is nothing to undo. The view is destroyed from a delayed
    // call and not from inside its own registration.
    auto* view = View.Get();
    if (!view) return;
    if (!view->Room) {
        // Nothing to show: the screen goes again at once.
        if (auto* tweens = Tweens())
            tweens->Delay(View, kMissingRoomDestroyDelay, [this] {
                if (auto* v = View.Get(); v && views_) views_->Destroy(*v);
            });
        return;
    }
    // Set before the setup starts, so that OnRemove cleans up from this point on.
    registered_ = true;
    DestroyNamed("StartingView");
    SOManager::ResetLog();
    if (!HasNamed("GameStartingView")) ViewNamed("GameStartingView", true);
    // Publishes the table as the joined game room for code that reads it from SOManager; it comes
    // after ResetLog.
    SOManager::joinedGameRoom = view->Room;
    if (breadcrumbs_) breadcrumbs_->Add(*view);

    OnClick(view->RadioButton, [this] { OnRadioClicked(); });
    OnClick(view->GeneralChatButton, [this] { OnGeneralChatClicked(); });
    // May be null. A duel hides the table number and the pot and opens the duel view; a table
    // without settings keeps the normal frame.
    const auto settings = GameRoomHelper::Settings(view->Room);
    if (settings && settings->IsDuello()) {
        Show(view->RoomNo, false);
        Show(view->Canak, false);
        CreateVS();
    }
    // The list waits just outside its open position, on the left: with a width of 300 it is put at
    // x = -300, and opening slides it to 0.
    if (auto* list = view->RoomUserListContainer.Get()) {
        list->SetAnchoredX(-list->Width());
        list->Object().SetActive(false);
    }
    // Has to run before the chat rectangle is read below, because it can replace the holder and
    // point ChatPanel at a new object.
    MountChatPanel();
    if (auto* chat = view->ChatPanel.Get()) {
        // Mirror image of the user list: a panel 300 wide waits at x = +300. It stays active
        // there, out of its open position, until the first close switches it off.
        chat->SetAnchoredX(chat->Width());
        chat->Object().SetActive(true);
    }
    Show(view->Overlay, false);
    OnClick(view->Overlay, [this] { OnOverlayClicked(); });
    Show(view->Dropdown, false);
    WireButtons();
    // The seat widgets must exist before ResetScreen further down, which fills them with users,
    // slots and actions.
    LoadSeats();

    SetText(view->RoomListButtonText, T("Salon Listesi"));
    SetText(view->PrivateChatButtonText, T("Özel Sohbet"));
    SetText(view->BuyButtonText, T("Satın AL"));
    SetText(view->BreakButtonText, T("Mola"));
    SetText(view->ScoreboardButtonText, T("Skor"));
    SetText(view->GameSettingsButtonText, T("Masa Ayarı"));
    SetText(view->QuitButtonText, T("Masadan Ayrıl"));
    SetText(view->ReportButtonText, T("Şikayet"));
    // The number is put into the text here once, with plain formatting as the fallback when there
    // is no localization service.
    SetText(view->LazyViewText, localization_ ? localization_->_(kLazyText, {"3"})
                                              : framework::FormatText(kLazyText, {"3"}));
    Show(view->LazyView, false);

    // Each signal subscribed with this mediator as owner must also be in the list in OnRemove, or
    // its listener would outlive the registration.
    if (exitRoom_) exitRoom_->AddListener(this, &IngameViewMediator::OnExitRoom);
    if (createDouble_) createDouble_->AddListener(this, &IngameViewMediator::OnCreateDouble);
    if (createVS_) createVS_->AddListener(this, &IngameViewMediator::OnCreateVS);
    if (roomVariables_)
        roomVariables_->AddListener(this, &IngameViewMediator::OnRoomVariablesUpdate);
    if (roomRemove_) roomRemove_->AddListener(this, &IngameViewMediator::OnRoomRemove);
    if (userEnter_) userEnter_->AddListener(this, &IngameViewMediator::OnUserEnterRoom);
    if (userExit_) userExit_->AddListener(this, &IngameViewMediator::OnUserExitRoom);
    if (closeChatPanel_) closeChatPanel_->AddListener(this, &IngameViewMediator::CloseChatPanel);
    if (levelChanged_) levelChanged_->AddListener(this, &IngameViewMediator::OnLevelChanged);
    if (sendGift_) sendGift_->AddListener(this, &IngameViewMediator::OnSendGift);
    if (gameFinished_) gameFinished_->AddListener(this, &IngameViewMediator::OnGameFinished);
    if (pauseGame_) pauseGame_->AddListener(this, &IngameViewMediator::OnPauseGame);
    if (scoreboardReady_)
        scoreboardReady_->AddListener(this, &IngameViewMediator::OnScoreboardBack);
    if (scoreboardFailed_)
        scoreboardFailed_->AddListener(this, &IngameViewMediator::OnScoreboardBack);
    if (gameStarted_) gameStarted_->AddListener(this, &IngameViewMediator::OnGameStarted);
    if (gameIdle_) gameIdle_->AddListener(this, &IngameViewMediator::ResetScreen);
    if (userVariables_)
        userVariables_->AddListener(this, &IngameViewMediator::OnUserVariablesUpdate);
    RefreshChatBadge();

    // The timer needs both the tween manager and the model. Without them timer_ stays null, and
    // ResetScreen hides the idle panel itself.
    if (auto* tweens = Tweens(); tweens && model_) {
        // The hooks give the timer what it needs from the services without knowing them. They
        // capture this, which holds because the mediator owns the timer and destroys it in
        // OnRemove.
        MoveTimer::Hooks hooks;
        hooks.tableCapacity = [this] { return Capacity(); };
        hooks.sendIdle = [this] {
            // The current game is looked up when the request is sent, not when the hook is made,
            // so a change of room in between is respected. With no game nothing is sent.
            auto game = rooms_ ? rooms_->CurrentGame() : nullptr;
            if (smartFox_ && game)
                smartFox_->Send(
                    gameserver::ExtensionRequest{"$LP", gameserver::SFSObject::NewInstance(), game},
                    connection::SmartFoxQueueType::NONE);
        };
        hooks.autoPlay = [this] {
            if (autoPlay_) autoPlay_->Dispatch();
        };
        timer_ = std::make_unique<MoveTimer>(*tweens, *model_, *this, std::move(hooks));
        // Subscribed with the timer itself as owner, so removing this mediator's listeners does
        // not reach them; OnRemove takes them off separately.
        if (activeSlotChanged_)
            activeSlotChanged_->AddListener(base::MakeHandle(timer_.get()),
                                            &MoveTimer::OnActiveSlotChanged);
        if (cleanAutoPlayCount_)
            cleanAutoPlayCount_->AddListener(base::MakeHandle(timer_.get()),
                                             &MoveTimer::OnCleanAutoPlayCount);
    }

    // Comes after the timer and the seats are created, since it resets the one and fills the
    // other.
    ResetScreen();
    // Set after ResetScreen because that resets the model, and before the init signal so that the
    // game starts with the limit in place. A table without settings gets 0.
    if (model_ && settings) model_->SetMaxPlayTimeSecs(static_cast<float>(settings->Timer()));
    if (model_ && !settings) model_->SetMaxPlayTimeSecs(0);
    // Sent once the listeners are attached and the model is reset, so that whatever the game
    // reports while starting up reaches a prepared screen.
    if (initGame_) initGame_->Dispatch(view->Room);

    // The radio view is placed aside at a fixed x. Its handle must be stored before SetRadioIcon,
    // which does nothing without it.
    if (auto* radio = ViewNamed("RadioView", true)) {
        radio_ = base::MakeHandle(radio);
        radio->Object()->Rect().SetAnchoredX(kRadioAsideX);
    }
    SetRadioIcon();
    Show(view->RoomListButton, false);
}

// Puts the user list view into its sliding container, so that moving the container moves the list.
// The registered_ test keeps a screen that had no room from creating that view.
void IngameViewMediator::OnEnabled() {
    auto* view = View.Get();
    if (!view || !registered_) return;
    auto* container = view->RoomUserListContainer.Get();
    auto* list = ViewNamed("RoomUserListView", true);
    if (container && list) list->Object()->SetParent(&container->Object(), false);
}

// The order matters: the timer is stopped first so it cannot act on a game being torn down, the
// game is told to go while the listeners are still attached, and the model is reset last.
void IngameViewMediator::OnRemove() {
    if (!registered_) return;
    if (timer_) timer_->Kill();
    if (destroyGame_) destroyGame_->Dispatch();
    if (destroyGameSettings_) destroyGameSettings_->Dispatch();
    for (const char* name :
         {"GameStartingView", "GameFinishedView", "SharePotBrokenView", "ScoreboardView",
          "InviteView", "PlayWithBotsView", "ProfileView", "WhoLookView", "VSView"})
        DestroyNamed(name);
    // RemoveAllListeners(this) takes off only the listeners owned by this mediator, so other
    // subscribers to the same signals are not touched. The list has to match the subscriptions in
    // OnRegister.
    for (inject::SignalBase* s : std::initializer_list<inject::SignalBase*>{
             exitRoom_.get(), createDouble_.get(), createVS_.get(), roomVariables_.get(),
             roomRemove_.get(), userEnter_.get(), userExit_.get(), closeChatPanel_.get(),
             levelChanged_.get(), sendGift_.get(), gameFinished_.get(), pauseGame_.get(),
             scoreboardReady_.get(), scoreboardFailed_.get(), gameStarted_.get(), gameIdle_.get(),
             userVariables_.get()})
        if (s) s->RemoveAllListeners(this);
    // The signals hold a handle to the timer as owner, so its listeners are removed while that
    // handle can still be made; only then is the timer freed.
    if (timer_) {
        auto owner = base::MakeHandle(timer_.get());
        if (activeSlotChanged_) activeSlotChanged_->RemoveAllListeners(owner);
        if (cleanAutoPlayCount_) cleanAutoPlayCount_->RemoveAllListeners(owner);
        timer_.reset();
    }
    if (breadcrumbs_)
        if (auto* view = View.Get()) breadcrumbs_->Pop(view);
    if (model_) model_->Reset();
    // The radio view is shared with the room screen, so it is destroyed only when that screen is
    // not there to go on using it.
    if (!HasNamed("RoomView")) DestroyNamed("RadioView");
}

// ---- The screen ----

RoomPtr IngameViewMediator::Room() const {
    auto* view = View.Get();
    return view ? view->Room : nullptr;
}

// Gives 0 when there is no current game. The timer reads this through its tableCapacity hook, each
// time anew.
std::int32_t IngameViewMediator::Capacity() const {
    auto game = rooms_ ? rooms_->CurrentGame() : nullptr;
    return game ? game->MaxUsers() : 0;
}

// Compares ids and not pointers, so a different object for the same room still matches. If either
// room is null the answer is false.
bool IngameViewMediator::IsTable(const RoomPtr& room) const {
    auto table = Room();
    return room && table && room->Id() == table->Id();
}

// Brings the table back to its state between games; it runs at registration and on each idle
// signal. It also makes the break button usable again after OnPauseGame has switched it off.
void IngameViewMediator::ResetScreen() {
    auto* view = View.Get();
    if (!view) return;
    if (timer_)
        timer_->Reset();
    else
        Show(view->LazyView, false);
    amIPausedGame_ = false;
    SetButton(view->BreakButton, view->BreakButtonText, true);
    // The model is emptied before the seats are assigned, because the seat layout reads it.
    if (model_) model_->Reset();
    UpdatePositionAndSlotInfos();
    UpdateInfo();
}

// Recomputes who sits where and pushes the result to the widgets. Seats are worked out afresh each
// time, so it can be called after any room change without knowing what changed.
void IngameViewMediator::UpdatePositionAndSlotInfos() {
    auto* view = View.Get();
    auto room = Room();
    if (!view || !room || !model_) return;
    // A full table has no place left for bots, so the offer to play with them goes: with a
    // capacity of 4 it is closed once the fourth user is in.
    if (room->UserCount() >= room->MaxUsers()) DestroyNamed("PlayWithBotsView");
    auto me = smartFox_ ? smartFox_->Me() : nullptr;
    // The own user's name goes into the layout, or an empty one when nobody is logged in. The
    // lookup function turns names into users and may return null.
    seats_ = SeatLayout::Assign(
        room, *model_, me ? me->Name() : std::string(), [this](std::string_view name) -> UserPtr {
            return smartFox_ ? smartFox_->Client().GetUserByName(name) : nullptr;
        });
    // With two seats the side places are hidden as a whole. The loop below switches on the holder
    // of each place that is in use, so places come back when they are needed.
    if (seats_.size() == 2) {
        Show(view->SeatLeft, false);
        Show(view->SeatRight, false);
    }
    for (const auto& seat : seats_) {
        auto* widget = PlaceView(seat.position);
        if (!widget) continue;
        if (auto* holder = widget->Object()->Parent()) holder->SetActive(true);
        // OnSendGift later finds the widget again through this indicator, so it has to be
        // registered whenever the seats are assigned.
        model_->RegisterPlayerIndicator(seat.position, widget->Object()->Rect().RectHandle());
        widget->Slot = seat.slot;
        // A seat without a user may still be taken by a bot, which only the layout's flag tells. A
        // seat with a user is never marked as a bot, whatever the flag says.
        if (!seat.user) {
            widget->SetIsBot(seat.isBot);
            widget->SetUser(nullptr);
        } else {
            widget->SetUser(seat.user);
            widget->SetIsBot(false);
        }
        // The cast takes the layout's action number over unchanged, so both enums must keep the
        // same values in the same order.
        widget->SetAction(static_cast<IngamePlayerView::ButtonAction>(seat.action));
        // Dispatched after the slot, user, bot mark and action are all set, so listeners see a
        // complete seat and not a half-updated one.
        widget->OnChangedSignal().Dispatch();
    }
}

void IngameViewMediator::LoadSeats() {
    auto* view = View.Get();
    if (!view) return;
    using P = IngamePlayerPosition;
    // Holds pointers to the view's own handles, so that storing a loaded widget in the loop writes
    // straight into the view.
    const std::array<std::tuple<P, Handle<RectTransform>*, Handle<IngamePlayerView>*>, 4> places{
        {{P::Bottom, &view->SeatBottom, &view->PlayerBottom},
         {P::Left, &view->SeatLeft, &view->PlayerLeft},
         {P::Top, &view->SeatTop, &view->PlayerTop},
         {P::Right, &view->SeatRight, &view->PlayerRight}}};
    for (auto& [position, holder, widget] : places) {
        auto* place = holder->Get();
        // A place that already has a widget is skipped, which makes a second call harmless. A
        // missing holder just leaves that place empty.
        if (!place || *widget) continue;
        engine::LayoutLoader loader(place->Object().GetScene());
        auto* seat = loader.LoadViewComponent<IngamePlayerView>("IngamePlayerView", {}, {},
                                                                &place->Object());
        if (!seat) continue;
        seat->Position = position;
        *widget = base::MakeHandle(seat);
    }
}

// Returns null for a place whose widget was not loaded and for a position outside these four;
// callers check for that.
IngamePlayerView* IngameViewMediator::PlaceView(IngamePlayerPosition position) const {
    auto* view = View.Get();
    if (!view) return nullptr;
    switch (position) {
        case IngamePlayerPosition::Bottom:
            return view->PlayerBottom.Get();
        case IngamePlayerPosition::Left:
            return view->PlayerLeft.Get();
        case IngamePlayerPosition::Top:
            return view->PlayerTop.Get();
        case IngamePlayerPosition::Right:
            return view->PlayerRight.Get();
        default:
            return nullptr;
    }
}

// Goes from slot to position to widget. If seats_ has slot 2 at Top, SeatView(2) gives PlayerTop.
// A slot not in the last assignment gives null, and the display calls that use it then do nothing.
IngamePlayerView* IngameViewMediator::SeatView(std::int32_t seat) const {
    for (const auto& s : seats_)
        if (s.slot == seat) return PlaceView(s.position);
    return nullptr;
}

// Refreshes the number, stake and pot and then the seats too, so event handlers need only this one
// call. A table without settings shows a stake of 0.
void IngameViewMediator::UpdateInfo() {
    auto* view = View.Get();
    auto room = Room();
    if (!view || !room) return;
    SetText(view->NoText, std::to_string(GameRoomHelper::No(room)));
    const auto settings = GameRoomHelper::Settings(room);
    SetText(view->BetText,
            framework::CasualNumberHelper::ToCasual(
                static_cast<std::int32_t>(settings ? settings->Points() : 0), false));
    SetText(view->PotText,
            framework::CasualNumberHelper::ToCasual(GameRoomHelper::Canak(room), false));
    UpdatePositionAndSlotInfos();
}

void IngameViewMediator::DestroyScreen() {
    if (auto* view = View.Get(); view && views_) views_->Destroy(*view);
}

// ---- Room events and the game lifecycle ----

void IngameViewMediator::OnUserEnterRoom(const RoomPtr& room, const UserPtr& user,
                                         const EventPtr&) {
    if (!IsTable(room) || !user) return;
    // Users with "_R" in their name get no pop-up, but the table is still refreshed for them
    // below.
    if (user->Name().find("_R") == std::string::npos) {
        auto me = smartFox_ ? smartFox_->Me() : nullptr;
        // Only one case is kept quiet: a user with root privilege whom the own user may not see. A
        // root user who may be seen, and anyone with another privilege, is announced.
        if (UserHelper::CanSee(me, user) || user->PrivilegeId() != UserHelper::kRootPrivilege)
            ShowArrival(user);
    }
    UpdateInfo();
}

void IngameViewMediator::OnUserExitRoom(const RoomPtr& room, const UserPtr& user, const EventPtr&) {
    if (smartFox_ && smartFox_->IsItMe(user)) {
        // Only leaving the table closes it; leaving the salon or the lobby while seated does not.
        if (IsTable(room)) DestroyScreen();
        // Nothing is refreshed after the own user's exit: either the screen is being destroyed or
        // the exit was from another room.
        return;
    }
    UpdateInfo();
    ClearReadyMarksLater();
}

void IngameViewMediator::OnRoomVariablesUpdate(const RoomPtr& room, const connection::Names&,
                                               const EventPtr&) {
    auto table = Room();
    // Updates are matched to the table by room name here, while the other room events go by id.
    if (!room || !table || room->Name() != table->Name()) return;
    UpdateInfo();
    auto game = rooms_ ? rooms_->CurrentGame() : nullptr;
    const auto* state = game ? game->GetVariable(GameRoomHelper::GAME_STATE) : nullptr;
    // A variable that is missing or not an integer becomes -1, which equals neither state below,
    // so the marks stay.
    const std::int32_t value =
        state && state->Type() == gameserver::VariableType::Int ? state->GetIntValue() : -1;
    if (value == kPlaying || value == kStarted) ClearReadyMarksLater();
}

// Dispatches the start signal with 0 after a short delay. The callback holds its own copy of the
// signal pointer and does not use the mediator. Repeated calls are not merged; each schedules its
// own dispatch.
void IngameViewMediator::ClearReadyMarksLater() {
    auto* tweens = Tweens();
    if (!tweens) return;
    tweens->Delay(View, kReadyMarksClearDelay, [signal = startGame_] {
        if (signal) signal->Dispatch(0);
    });
}

void IngameViewMediator::OnRoomRemove(const RoomPtr& room, const EventPtr&) {
    if (IsTable(room)) DestroyScreen();
}

// The clean-up waits a moment, so the views of the previous phase stay up for that long after the
// start. The view is fetched again in the callback because time has passed.
void IngameViewMediator::OnGameStarted() {
    auto* tweens = Tweens();
    if (!tweens) return;
    tweens->Delay(View, kStartedCleanUpDelay, [this] {
        auto* view = View.Get();
        if (!view) return;
        ShowIdlePanel(false);
        DestroyNamed("GameFinishedView");
        DestroyNamed("GameStartingView");
        DestroyNamed("SharePotBrokenView");
        // Also ends a scoreboard request still open from before, whose button OnScoreboardClicked
        // had switched off.
        SetButton(view->ScoreboardButton, view->ScoreboardButtonText, true);
    });
}

void IngameViewMediator::OnGameFinished(const SFSObjectPtr&) {
    ShowIdlePanel(false);
}

// Only asks to leave. The screen is destroyed by OnUserExitRoom or OnRoomRemove when the matching
// event arrives.
void IngameViewMediator::OnExitRoom() {
    if (auto room = Room(); room && rooms_) rooms_->LeaveGame(room);
}

// ---- The move countdown's display ----

bool IngameViewMediator::HasSeat(std::int32_t seat) const {
    return SeatView(seat) != nullptr;
}

void IngameViewMediator::SetTimerFill(std::int32_t seat, float fill) {
    if (auto* widget = SeatView(seat)) widget->SetTimerFill(fill);
}

void IngameViewMediator::ShowTimer(std::int32_t seat, bool shown) {
    if (auto* widget = SeatView(seat)) widget->ShowTimer(shown);
}

void IngameViewMediator::SetActive(std::int32_t seat, bool active) {
    if (auto* widget = SeatView(seat)) widget->SetActive(active);
}

bool IngameViewMediator::IdlePanelShown() const {
    auto* view = View.Get();
    return view && Shown(view->LazyView);
}

void IngameViewMediator::ShowIdlePanel(bool shown) {
    if (auto* view = View.Get()) Show(view->LazyView, shown);
}

// ---- Menu, panels and effects ----

void IngameViewMediator::WireButtons() {
    auto* view = View.Get();
    if (!view) return;
    OnClick(view->BuyButton, [this] {
        Click();
        ViewNamed("PurchaseView", true);
    });
    OnClick(view->RoomListButton, [this] { OnRoomListClicked(); });
    OnClick(view->RoomChatButton, [this] { OnRoomChatClicked(); });
    // The menu button toggles, while choosing a break, the scoreboard, the settings or quitting
    // always closes the menu.
    OnClick(view->DropdownButton, [this] {
        Click();
        if (auto* v = View.Get())
            if (auto* d = v->Dropdown.Get()) d->SetActive(!d->ActiveSelf());
    });
    OnClick(view->BreakButton, [this] { OnBreakClicked(); });
    OnClick(view->ScoreboardButton, [this] { OnScoreboardClicked(); });
    OnClick(view->GameSettingsButton, [this] {
        Click();
        if (auto* v = View.Get()) Show(v->Dropdown, false);
        if (showGameSettings_) showGameSettings_->Dispatch();
    });
    OnClick(view->QuitButton, [this] { OnQuitClicked(); });
    OnClick(view->ReportButton, [this] {
        Click();
        ViewNamed("ReportView", true);
    });
}

void IngameViewMediator::OnBreakClicked() {
    Click();
    if (auto* v = View.Get()) Show(v->Dropdown, false);
    // Without a model the player cannot be told from a spectator, so that case is refused in the
    // same way.
    if (!model_ || model_->AmISpectator()) {
        Alert(T("İzleyiciler bu özelliği kullanamaz"), {{Colour::Red, T("Kapat"), nullptr}});
        return;
    }
    // The question can stay open longer than this screen lives. The tracked handle turns empty
    // when the mediator goes, and the answer is then ignored.
    auto self = base::MakeHandle(static_cast<base::Trackable*>(this));
    Alert(T("Mola almak istediğinize emin misiniz?"),
          {{Colour::Red, T("Hayır"), nullptr}, {Colour::Green, T("Evet"), [this, self] {
                                                    if (!self) return;
                                                    // Set before the request goes out, so that the pause
                                                    // signal it leads to is recognised as the own one
                                                    // even if it arrives at once.
                                                    amIPausedGame_ = true;
                                                    if (auto room = Room(); room && rooms_)
                                                        rooms_->PauseGame(true, room);
                                                }}});
}

// The pause signal does not say whose pause it is, so the flag set on confirming decides. It is
// used up here: one confirmed break switches the button off once, and pauses of other players
// leave it alone.
void IngameViewMediator::OnPauseGame(const bool&) {
    if (!amIPausedGame_) return;
    amIPausedGame_ = false;
    if (auto* v = View.Get()) SetButton(v->BreakButton, v->BreakButtonText, false);
}

void IngameViewMediator::OnScoreboardClicked() {
    auto* view = View.Get();
    if (!view || !view->ScoreboardButton) return;
    Click();
    // Stays off while the scoreboard is being prepared, so a second click cannot send a second
    // request. The ready and failed signals both lead to OnScoreboardBack, so a failure does not
    // leave it off.
    SetButton(view->ScoreboardButton, view->ScoreboardButtonText, false);
    Show(view->Dropdown, false);
    if (scoreboardPrepare_) scoreboardPrepare_->Dispatch();
}

void IngameViewMediator::OnScoreboardBack() {
    if (auto* v = View.Get()) SetButton(v->ScoreboardButton, v->ScoreboardButtonText, true);
}

void IngameViewMediator::OnQuitClicked() {
    if (auto* v = View.Get()) Show(v->Dropdown, false);
    auto me = smartFox_ ? smartFox_->Me() : nullptr;
    // A user who may leave sends the request straight away; otherwise a notice explains that the
    // game has to end first.
    if (UserHelper::CanLeave(me)) {
        Click();
        if (auto room = Room(); room && rooms_) rooms_->LeaveGame(room);
        return;
    }
    Alert(T("Oyun başladığı için masadan çıkamazsınız!\nMasadan çıkmak için oyunun bitmesini "
            "beklemelisiniz!"),
          {{Colour::Red, T("Tamam"), nullptr}});
}

void IngameViewMediator::OnGeneralChatClicked() {
    Click();
    if (auto* view = View.Get())
        connection::IGlobalChatPanel::OpenFrom(ViewNamed("ChatPanelView", true), view->BadgeChat);
}

// The count is handled as text. "3" is written into the badge and shows it, while "0" hides it;
// without notification data the badge is hidden as well.
void IngameViewMediator::RefreshChatBadge() {
    auto* view = View.Get();
    if (!view) return;
    auto* badge = view->BadgeChat.Get();
    if (!badge) return;
    auto me = smartFox_ ? smartFox_->Me() : nullptr;
    auto notifications = UserHelper::Notifications(me);
    if (!notifications) {
        badge->SetActive(false);
        return;
    }
    const std::string count = notifications->GetUtfString("umc");
    // Escaped because the text field reads markup: characters in the value that look like tags are
    // shown as they are. The search includes inactive children, since the badge may be hidden at
    // this point.
    if (auto* text = badge->FindInChildren<engine::Text>(true))
        text->SetText(engine::EscapeRichText(count));
    badge->SetActive(count != "0");
}

void IngameViewMediator::OnUserVariablesUpdate(const UserPtr& user, const connection::Names&,
                                               const EventPtr&) {
    // Other users' variables change too, but only the own user's carry the count shown here.
    if (smartFox_ && smartFox_->IsItMe(user)) RefreshChatBadge();
}

// The chat drawer is the chat subsystem's view: its layout takes the holder's place and rectangle,
// so it starts (and registers) with this screen. Without that subsystem the plain holder stays.
void IngameViewMediator::MountChatPanel() {
    auto* view = View.Get();
    auto* holder = view ? view->ChatPanel.Get() : nullptr;
    if (!holder || !engine::ComponentRegistry::Global().Find(kChatPanelViewName)) return;
    auto* parent = holder->Object().Parent();
    engine::LayoutLoader loader(holder->Object().GetScene());
    auto* panel = loader.LoadView(kChatPanelViewName, {}, {}, parent);
    if (!panel) return;
    auto& rect = panel->Rect();
    // Anchors, pivot, size and position are all copied, so the panel fills the same rectangle and
    // the slide distance taken from its width stays right.
    rect.SetAnchors(holder->AnchorMin(), holder->AnchorMax());
    rect.SetPivot(holder->Pivot());
    rect.SetSizeDelta(holder->SizeDelta());
    rect.SetAnchoredPosition(holder->AnchoredPosition());
    // Name and sibling index are taken over as well, which keeps the drawing order among the
    // siblings. All values must be read before the holder is destroyed below.
    panel->SetName(holder->Object().Name());
    panel->SetSiblingIndex(holder->Object().SiblingIndex());
    holder->Object().GetScene().Destroy(&holder->Object());
    // Without this the open and close slides would go on using the destroyed holder.
    view->ChatPanel = rect.RectHandle();
}

void IngameViewMediator::OnRoomChatClicked() {
    auto* view = View.Get();
    if (!view) return;
    // A visible overlay means that a side panel is open or still sliding shut, so clicks are
    // ignored until it is gone. This keeps the chat and the user list from being opened over each
    // other.
    if (auto* overlay = view->Overlay.Get(); overlay && overlay->Object()->ActiveSelf()) return;
    Click();
    auto* chat = view->ChatPanel.Get();
    Show(view->ReportButton, true);
    Show(view->Overlay, true);
    if (!chat) return;
    chat->Object().SetActive(true);
    // The panel gets a canvas of its own on the first opening, and later openings reuse it.
    // Override sorting lifts it to a fixed order independent of its place in the hierarchy.
    auto* canvas = chat->Object().Find<engine::Canvas>();
    if (!canvas) canvas = chat->Object().Add<engine::Canvas>();
    if (canvas) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(kChatPanelSortingOrder);
    }
    if (auto* tweens = Tweens()) {
        // Stops a slide already running on this panel, so that two moves do not pull it in
        // different directions.
        tweens->KillTweensOf(base::MakeHandle(chat));
        tween::MoveAnchoredX(*tweens, *chat, 0, kPanelSlideSeconds).SetEase(tween::Ease::OutBack);
    }
}

// Reached from the overlay and from the close signal. A hidden panel is left alone, so the overlay
// can call this without knowing which panel is open.
void IngameViewMediator::CloseChatPanel() {
    auto* view = View.Get();
    auto* chat = view ? view->ChatPanel.Get() : nullptr;
    if (!chat || !chat->Object().ActiveSelf()) return;
    Show(view->ReportButton, false);
    auto* tweens = Tweens();
    if (!tweens) return;
    tweens->KillTweensOf(base::MakeHandle(chat));
    // Slides by the panel's own width: at 300 wide it goes from 0 to 300. Panel and overlay are
    // hidden only at the end, so the slide stays visible and the overlay goes on blocking a new
    // opening until then.
    tween::MoveAnchoredX(*tweens, *chat, chat->Width(), kPanelSlideSeconds)
        .SetEase(tween::Ease::OutBack)
        .OnComplete([this] {
            auto* v = View.Get();
            if (!v) return;
            Show(v->ChatPanel, false);
            Show(v->Overlay, false);
        });
}

void IngameViewMediator::OnRoomListClicked() {
    auto* view = View.Get();
    if (!view) return;
    if (auto* overlay = view->Overlay.Get(); overlay && overlay->Object()->ActiveSelf()) return;
    Click();
    auto* list = view->RoomUserListContainer.Get();
    Show(view->Overlay, true);
    if (!list) return;
    list->Object().SetActive(true);
    // The list must lie just above the overlay that covers the table. If the overlay's canvas has
    // order 10 the list gets 11; with no canvas found it gets 1.
    int order = 1;
    if (auto* overlay = view->Overlay.Get())
        if (auto* canvas = overlay->Object()->FindInParents<engine::Canvas>(true))
            order = canvas->EffectiveSortingOrder() + 1;
    auto* canvas = list->Object().Find<engine::Canvas>();
    if (!canvas) canvas = list->Object().Add<engine::Canvas>();
    if (canvas) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(order);
    }
    if (auto* tweens = Tweens()) {
        tweens->KillTweensOf(base::MakeHandle(list));
        tween::MoveAnchoredX(*tweens, *list, 0, kPanelSlideSeconds).SetEase(tween::Ease::OutBack);
    }
}

void IngameViewMediator::OnOverlayClicked() {
    auto* view = View.Get();
    if (!view) return;
    // The list is closed here and the chat below; each is skipped if its object is inactive. One
    // overlay click thus serves whichever panel is open.
    if (auto* list = view->RoomUserListContainer.Get(); list && list->Object().ActiveSelf()) {
        if (auto* tweens = Tweens()) {
            tweens->KillTweensOf(base::MakeHandle(list));
            tween::MoveAnchoredX(*tweens, *list, -list->Width(), kPanelSlideSeconds)
                .SetEase(tween::Ease::OutBack)
                .OnComplete([this] {
                    auto* v = View.Get();
                    if (!v) return;
                    Show(v->RoomUserListContainer, false);
                    Show(v->Overlay, false);
                });
        }
    }
    CloseChatPanel();
}

void IngameViewMediator::SetRadioIcon() {
    auto* view = View.Get();
    if (view && radio_) framework::RadioToggle::ShowIcon(view->RadioButton.Get());
}

void IngameViewMediator::OnRadioClicked() {
    Click();
    // The icon is redrawn only when the toggle reports success, so it does not show a change that
    // did not take place.
    if (radio_ && framework::RadioToggle::Toggle()) SetRadioIcon();
}

// Copies the template item for each arrival, so several pop-ups can be up together. The copy stays
// hidden until its picture has loaded or failed, is shown for a fixed time, then shrinks and is
// destroyed.
void IngameViewMediator::ShowArrival(const UserPtr& user) {
    auto* view = View.Get();
    auto* item = view ? view->NotificationUserItem.Get() : nullptr;
    auto* container = view ? view->NotificationContainer.Get() : nullptr;
    if (!item || !container) return;
    SceneObject* copy = item->GetScene().Copy(*item, &container->Object());
    if (!copy) return;
    copy->SetActive(false);
    // The later steps hold this handle and not the pointer, since the pop-up can be destroyed at
    // any time along with the screen.
    auto popup = base::MakeHandle(copy);
    if (auto* button = copy->Find<Button>())
        button->onClick.AddListener([this, user] {
            Click();
            if (neighbours_) neighbours_->OpenProfile(user, false);
        });
    // Shared by the success, failure and no-promise paths, so the life of the pop-up is the same
    // in each.
    auto shown = [this, popup] {
        auto* o = popup.Get();
        auto* tweens = Tweens();
        if (!o || !tweens) return;
        o->SetActive(true);
        tweens->Delay(popup, kArrivalShownSeconds, [this, popup] {
            auto* p = popup.Get();
            auto* t = Tweens();
            if (!p || !t) return;
            auto* element = p->Find<engine::LayoutElement>();
            if (!element) {
                p->GetScene().Destroy(p);
                return;
            }
            // Shrinking the minimum layout size to zero lets the pop-up close gradually before it
            // is destroyed. A copy without a layout element cannot do that and is destroyed at
            // once above.
            tween::MinSizeTo(*t, *element, {0, 0}, kArrivalShrinkSeconds).OnComplete([popup] {
                if (auto* gone = popup.Get()) gone->GetScene().Destroy(gone);
            });
        });
    };
    auto promise = pictures_ ? pictures_->Load(user, true) : nullptr;
    // With no picture to wait for, the pop-up appears straight away with the picture from the
    // template.
    if (!promise) return shown();
    promise->Then(popup, [popup](const std::shared_ptr<const engine::Texture>& texture) {
        auto* o = popup.Get();
        auto* item = o ? o->Find<NotificationUserItemView>() : nullptr;
        if (auto* picture = item ? item->ProfilePicture.Get() : nullptr; picture && texture)
            picture->SetTexture(texture);
    });
    // Registered after the callback that sets the texture, so that the picture is in place when
    // the pop-up becomes visible. On failure it is shown all the same.
    promise->Then(popup, [shown](const std::shared_ptr<const engine::Texture>&) { shown(); });
    promise->OnFail(popup, [shown](const std::string&) { shown(); });
}

// Plays the level-up banner: a fade-in of 0.5 s runs alongside a scale-up of 2 s, then comes a
// wait of 1 s and a fade-out of 0.5 s. The banner is therefore hidden 3.5 s after the start.
void IngameViewMediator::OnLevelChanged(const SFSObjectPtr& data) {
    auto* view = View.Get();
    auto* banner = view ? view->LevelChangedView.Get() : nullptr;
    auto* tweens = Tweens();
    if (!banner || !tweens) return;
    SetText(view->LevelText, std::to_string(data ? data->GetInt("l") : 0));
    auto& object = banner->Object();
    auto* group = object.Find<engine::CanvasGroup>();
    if (!group) group = object.Add<engine::CanvasGroup>();
    // The scale runs on the banner and the fades on its canvas group, so both have to be stopped.
    // Otherwise a second level change during the animation could be hidden by the end of the
    // first.
    tweens->KillTweensOf(base::MakeHandle(banner));
    if (group) tweens->KillTweensOf(base::MakeHandle(group));
    banner->SetLocalScale(engine::Vector3{0.1f, 0.1f, 0});
    if (group) group->SetAlpha(0);
    object.SetActive(true);
    if (group) tween::Fade(*tweens, *group, 1.0f, 0.5);
    auto handle = base::MakeHandle(banner);
    tween::ScaleTo(*tweens, *banner, engine::Vector3{1, 1, 1}, 2.0)
        .SetEase(tween::Ease::OutElastic)
        .OnComplete([this, handle] {
            auto* b = handle.Get();
            auto* t = Tweens();
            if (!b || !t) return;
            auto* g = b->Object().Find<engine::CanvasGroup>();
            // Without a canvas group there is nothing to fade, so the banner is switched off right
            // after growing.
            if (!g) return b->Object().SetActive(false);
            tween::Fade(*t, *g, 0.0f, 0.5).SetDelay(1.0).OnComplete([handle] {
                if (auto* gone = handle.Get()) gone->Object().SetActive(false);
            });
        });
}

void IngameViewMediator::OnSendGift(const SFSObjectPtr& data) {
    if (!data || !model_) return;
    // Finds a widget through the indicators registered when seats were assigned. A seat without an
    // indicator gives null and is left out of the animation.
    auto widgetOf = [this](std::int32_t seat) -> IngamePlayerView* {
        auto rect = model_->GetPlayerIndicator(seat);
        return rect ? rect->Object().Find<IngamePlayerView>() : nullptr;
    };
    auto* sender = widgetOf(data->GetInt("ss"));
    if (sender) sender->OnChangedSignal().Dispatch();
    std::vector<std::int32_t> receivers = data->GetIntArray("rs");
    // The receivers can come as an integer array or as a general array; the second form is read
    // only when the first is empty.
    if (receivers.empty())
        if (auto array = data->GetSFSArray("rs"))
            for (size_t i = 0; i < array->Size(); ++i) receivers.push_back(array->GetInt(i));
    const std::int32_t gift = data->GetInt("ii");
    auto* tweens = Tweens();
    for (std::int32_t seat : receivers) {
        auto* receiver = widgetOf(seat);
        auto* button = receiver ? receiver->GiftButton.Get() : nullptr;
        auto* home = receiver ? receiver->GiftContainer.Get() : nullptr;
        if (!button || !home) continue;
        auto& rect = button->Object()->Rect();
        // A new gift can arrive while the last one is still in flight, so that flight is stopped
        // before the button is moved again.
        if (tweens) tweens->KillTweensOf(rect.RectHandle());
        auto* canvas = button->Object()->Find<engine::Canvas>();
        // No gift, no sender to fly from or no tween manager: the button goes straight home, and
        // the star and raised sorting of a stopped flight are cleared. The gift itself is still
        // set below.
        if (gift == kNoGift || !sender || !sender->UserInfoContainer || !tweens) {
            Show(receiver->StarView, false);
            if (canvas) canvas->SetOverrideSorting(false);
            button->Object()->SetParent(&home->Object(), false);
        } else {
            if (!canvas) canvas = button->Object()->Add<engine::Canvas>();
            if (canvas) {
                canvas->SetOverrideSorting(true);
                canvas->SetSortingOrder(kGiftSortingOrder);
            }
            // The button is put at the sender's centre and then moved back under its home with its
            // world position kept. It thus starts where the sender sits, and moving to (0, 0)
            // brings it to its place at the receiver.
            button->Object()->SetParent(sender->UserInfoContainer.Get(), false);
            rect.SetLocalPosition({0, 0, 0});
            button->Object()->SetParent(&home->Object(), true);
            Show(receiver->StarView, true);
            // The callback holds handles and not the receiver, because the widget may be gone
            // before the flight ends.
            auto star = receiver->StarView;
            auto sorting = canvas ? base::MakeHandle(canvas) : base::Handle<engine::Canvas>();
            tween::MoveAnchored(*tweens, rect, {0, 0}, kGiftFlightSeconds)
                .SetEase(tween::Ease::OutQuint)
                .OnComplete([star, sorting] {
                    Show(star, false);
                    if (auto* c = sorting.Get()) c->SetOverrideSorting(false);
                });
        }
        // Runs for both branches, so the gift is set when the flight starts, not when it lands.
        receiver->SetGift(gift);
    }
}

// Removes an existing duel view first, so the new one starts from the beginning instead of the old
// one being reused.
void IngameViewMediator::CreateVS() {
    DestroyNamed("VSView");
    if (views_ && View.Get()) ViewNamed("VSView", true);
}

void IngameViewMediator::OnCreateVS(const bool& start) {
    if (!start) return DestroyNamed("VSView");
    auto* tweens = Tweens();
    if (!tweens) return;
    // Bound to the screen: a screen gone in the meantime makes no duel view.
    tweens->Delay(View, kDuelRecreateDelay, [this] { CreateVS(); });
}

void IngameViewMediator::OnCreateDouble(const std::int32_t& state, const SFSObjectPtr& data) {
    // States 2 and 3 are the panel's own. The panel's mediator registers after this dispatch, so
    // the opponent's offer is handed to the view here or it would open as a waiting panel.
    if (state == 0) DestroyNamed("DoubleView");
    // The data is handed over only if the created view really is a DoubleView; the cast gives null
    // for any other view or for none.
    if (state == 1)
        if (auto* panel = dynamic_cast<DoubleView*>(ViewNamed("DoubleView", true)))
            panel->Data = data;
}

// ---- Helpers ----

void IngameViewMediator::Click() const {
    if (playAudio_) playAudio_->Dispatch(framework::Sounds::ClickClip(), 1.0f);
}

// The text is its own lookup key and also the fallback, so changing the wording in a call changes
// the key as well.
std::string IngameViewMediator::T(const std::string& text) const {
    return localization_ ? localization_->_(text) : text;
}

void IngameViewMediator::Alert(const std::string& text,
                               std::vector<framework::AlertButtonVO> buttons) const {
    if (!showAlert_) return;
    auto vo = std::make_shared<framework::AlertVO>();
    vo->Text = text;
    vo->Buttons = std::move(buttons);
    showAlert_->Dispatch(vo);
}

// The caption is a separate text, so it is greyed here by hand to match the button. Either handle
// may be empty.
void IngameViewMediator::SetButton(const Handle<Button>& button, const Handle<Text>& caption,
                                   bool on) {
    if (auto* b = button.Get()) b->SetInteractable(on);
    if (auto* c = caption.Get()) c->SetColour(on ? engine::Colour::White() : kGreyCaption);
}

// Fetched from the platform on each call and possibly null, so callers test it; several then skip
// their animation or delay.
tween::TweenManager* IngameViewMediator::Tweens() const {
    return framework::Platform::Current().tweens;
}

engine::View* IngameViewMediator::ViewNamed(std::string_view name, bool create) const {
    return framework::ViewNamed(views_.get(), name, create);
}

void IngameViewMediator::DestroyNamed(std::string_view name) const {
    if (views_) framework::DestroyViewsByName(*views_, name);
}

// Looks the type up by name first. A name that is not registered as a component counts as not
// present, as does a missing view service.
bool IngameViewMediator::HasNamed(std::string_view name) const {
    const auto* type = engine::ComponentRegistry::Global().Find(name);
    return type && views_ && views_->Has(type->type);
}

}  // namespace kolvar::table
