/*
 * Declares the object that stands between IngameView, the injected services and signals, and the
 * move countdown. Input arrives through the On... handlers for room events, the game's course and
 * button clicks. Control also runs the other way: the MoveTimer held here decides when a seat's
 * fill, timer or active mark changes and calls back through IMoveTimerDisplay, so those overrides
 * are driven by the countdown and not by the handlers alone. The countdown keeps plain references
 * to its model and its display, which ties its lifetime to this object's. Inject comes first, then
 * OnRegister, and OnRemove ends the registration.
 */
#pragma once
// The table screen's mediator: opens the frame for a joined table, lays the seats out whenever
// the table changes, follows users coming and going, runs the move countdown, the menu, the side
// panels and the screen's effects, and takes everything down again when the screen goes.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "connection/IProfilePictureService.h"
#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/IBreadcrumbsService.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "platform/tween/TweenManager.h"
#include "table/GameInterfaceSignals.h"
#include "table/IIngameModel.h"
#include "table/IngameView.h"
#include "table/MoveTimer.h"
#include "table/SeatLayout.h"
#include "table/TableSignals.h"

namespace kolvar::table {

class IngameViewMediator : public framework::LoggingMediatorOf<IngameView>,
                           public IMoveTimerDisplay {
public:
    static constexpr double kMissingRoomDestroyDelay = 0.1;
    static constexpr double kStartedCleanUpDelay = 0.2;
    static constexpr double kReadyMarksClearDelay = 0.4;
    static constexpr double kDuelRecreateDelay = 2.0;
    static constexpr double kPanelSlideSeconds = 0.5;
    static constexpr float kRadioAsideX = -5500.0f;
    // The chat drawer sorts just above its backdrop (the layout's Overlay canvas, 20): both over
    // the board and the table screen's notices, under the global chat, the busy overlay and alerts.
    static constexpr std::int32_t kChatPanelSortingOrder = 21;
    // This time and the shrink below add up to 5.2 seconds when one follows the other.
    static constexpr double kArrivalShownSeconds = 5.0;
    static constexpr double kArrivalShrinkSeconds = 0.2;
    static constexpr double kGiftFlightSeconds = 2.0;
    // Lower than the chat drawer's 21, so with both sorted together a gift stays beneath an open
    // drawer.
    static constexpr std::int32_t kGiftSortingOrder = 6;
    static constexpr std::int32_t kNoGift = 1;
    // Only marked for translation here, since a constant is fixed before any language is chosen.
    // The lookup needs this exact wording with {0} still in it, so the number goes in after
    // translating, and each translation has to keep the placeholder.
    static constexpr const char* kLazyText = framework::N_(
        "Art arda {0} kez oynamadığınız için\nel bitimine kadar beklemeniz gerekiyor.");

    // The countdown draws on this mediator's seats while it stops: it goes first.
    ~IngameViewMediator() override { timer_.reset(); }

    // Runs before OnRegister, as in the other mediators here, whose OnRegister already reads the
    // pointers that Inject stored.
    void Inject(inject::Injector& in);
    void OnRegister() override;
    // The injected signals are shared and can outlive the screen, so a listener left on one could
    // still be called after this mediator has gone.
    void OnRemove() override;
    void OnEnabled() override;

    // The move countdown (tests read its state).
    const MoveTimer* Timer() const { return timer_.get(); }
    bool AmIPausedGame() const { return amIPausedGame_; }
    // The places laid out last, in order.
    const std::vector<SeatAssignment>& Seats() const { return seats_; }

    // IMoveTimerDisplay over the seat widgets and the idle panel.
    bool HasSeat(std::int32_t seat) const override;
    // The countdown calls this on every tween step with a fill that climbs evenly from 0 to 1, and
    // with 0 when it starts or is dropped, so it has to stay cheap.
    void SetTimerFill(std::int32_t seat, float fill) override;
    // At the start of a turn the countdown first hides the timer of the previous position's seat,
    // then shows the active one. If both are the same seat, the later call wins and the timer
    // stays visible.
    void ShowTimer(std::int32_t seat, bool shown) override;
    // Called for each existing seat from 1 to the table's capacity on a change of turn, with true
    // for the seat on turn and false for the others, so no earlier mark is left behind.
    void SetActive(std::int32_t seat, bool active) override;
    // Steers the countdown twice: while it is true the local player's turns last half a second,
    // and an expiry past the limit doesn't report him idle again.
    bool IdlePanelShown() const override;
    // Comes with true on each expiry past the limit, even when the panel is already up, so a
    // repeated call must do no harm. MoveTimer::Reset() passes false.
    void ShowIdlePanel(bool shown) override;

private:
    // Screen
    void ResetScreen();
    void UpdatePositionAndSlotInfos();
    void UpdateInfo();
    void DestroyScreen();
    bool IsTable(const gameserver::RoomPtr& room) const;
    gameserver::RoomPtr Room() const;
    // The countdown reads a capacity of 0 or less as no current table: it then marks no seat and
    // starts nothing.
    std::int32_t Capacity() const;

    // Room events and the game lifecycle
    void OnUserEnterRoom(const gameserver::RoomPtr& room, const gameserver::UserPtr& user,
                         const gameserver::EventPtr&);
    void OnUserExitRoom(const gameserver::RoomPtr& room, const gameserver::UserPtr& user,
                        const gameserver::EventPtr&);
    void OnRoomVariablesUpdate(const gameserver::RoomPtr& room, const connection::Names&,
                               const gameserver::EventPtr&);
    void OnRoomRemove(const gameserver::RoomPtr& room, const gameserver::EventPtr&);
    void OnUserVariablesUpdate(const gameserver::UserPtr& user, const connection::Names&,
                               const gameserver::EventPtr&);
    void OnGameStarted();
    void OnGameFinished(const SFSObjectPtr&);
    void OnPauseGame(const bool&);
    void OnScoreboardBack();
    void OnExitRoom();
    void ClearReadyMarksLater();

    // Menu, panels and effects
    void WireButtons();
    void OnBreakClicked();
    void OnScoreboardClicked();
    void OnQuitClicked();
    void OnGeneralChatClicked();
    void MountChatPanel();
    void OnRoomChatClicked();
    void OnRoomListClicked();
    void OnOverlayClicked();
    void CloseChatPanel();
    void OnRadioClicked();
    void SetRadioIcon();
    void RefreshChatBadge();
    void ShowArrival(const gameserver::UserPtr& user);
    void OnLevelChanged(const SFSObjectPtr& data);
    void OnCreateVS(const bool& start);
    void CreateVS();
    void OnCreateDouble(const std::int32_t& state, const SFSObjectPtr& offer);

    void OnSendGift(const SFSObjectPtr& data);

    // Seats
    void LoadSeats();
    // Seats are numbered from 1, while the countdown may ask about -1, the fallback it uses when a
    // position has no slot. A number without a widget must therefore end in null and never in an
    // index.
    IngamePlayerView* SeatView(std::int32_t seat) const;
    // Positions are places on the screen as the local player sees them, with himself at Bottom,
    // unlike the seat numbers taken by SeatView.
    IngamePlayerView* PlaceView(IngamePlayerPosition position) const;

    // Helpers
    void Click() const;
    std::string T(const std::string& text) const;
    void Alert(const std::string& text, std::vector<framework::AlertButtonVO> buttons) const;
    static void SetButton(const Handle<Button>& button, const Handle<Text>& caption, bool on);
    // MoveTimer stores a reference to the manager, so a null result has to be ruled out before a
    // countdown is built.
    tween::TweenManager* Tweens() const;
    // Views of other areas, reached by their type's registered name: none until they exist.
    engine::View* ViewNamed(std::string_view name, bool create) const;
    void DestroyNamed(std::string_view name) const;
    bool HasNamed(std::string_view name) const;

    // The countdown reads its model through a plain reference, so the model has to stay alive as
    // long as timer_ does.
    std::shared_ptr<IIngameModel> model_;
    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<framework::IBreadcrumbsService> breadcrumbs_;
    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
    std::shared_ptr<connection::IRoomService> rooms_;
    std::shared_ptr<connection::IProfilePictureService> pictures_;
    std::shared_ptr<ITableNeighbours> neighbours_;
    std::shared_ptr<InitGameSignal> initGame_;
    std::shared_ptr<DestroyGameSignal> destroyGame_;
    std::shared_ptr<CreateDoubleSignal> createDouble_;
    std::shared_ptr<CreateVSSignal> createVS_;
    std::shared_ptr<connection::SmartFoxRoomVariablesUpdateSignal> roomVariables_;
    std::shared_ptr<connection::SmartFoxUserEnterRoomSignal> userEnter_;
    std::shared_ptr<connection::SmartFoxUserExitRoomSignal> userExit_;
    std::shared_ptr<connection::SmartFoxRoomRemoveSignal> roomRemove_;
    std::shared_ptr<CloseIngameChatPanelSignal> closeChatPanel_;
    std::shared_ptr<ShowGameSettingsViewSignal> showGameSettings_;
    std::shared_ptr<DestroyGameSettingsViewSignal> destroyGameSettings_;
    std::shared_ptr<PauseGameSignal> pauseGame_;
    std::shared_ptr<GameFinishedSignal> gameFinished_;
    std::shared_ptr<framework::ShowAlertSignal> showAlert_;
    std::shared_ptr<GameStartingSignal> gameStarting_;
    std::shared_ptr<GameStartedSignal> gameStarted_;
    std::shared_ptr<ScoreboardPrepareSignal> scoreboardPrepare_;
    std::shared_ptr<ScoreboardReadySignal> scoreboardReady_;
    std::shared_ptr<ScoreboardFailedSignal> scoreboardFailed_;
    std::shared_ptr<framework::PlayAudioSignal> playAudio_;
    std::shared_ptr<GameIdleSignal> gameIdle_;
    std::shared_ptr<IngameActiveSlotChangedSignal> activeSlotChanged_;
    std::shared_ptr<IngameAutoPlaySignal> autoPlay_;
    std::shared_ptr<IngameCleanAutoPlayCountSignal> cleanAutoPlayCount_;
    std::shared_ptr<StartGameSignal> startGame_;
    std::shared_ptr<SendGiftUserToUserSignal> sendGift_;
    std::shared_ptr<LevelChangedSignal> levelChanged_;
    std::shared_ptr<ExitRoomSignal> exitRoom_;
    std::shared_ptr<connection::SmartFoxUserVariablesUpdateSignal> userVariables_;

    // Stopping the countdown calls HasSeat and SetTimerFill on this object. Members are destroyed
    // in reverse order, so without the reset in the destructor seats_ would already be gone when
    // that happens.
    std::unique_ptr<MoveTimer> timer_;
    // Seats() hands this out by reference, so a caller's iterators and element references last
    // only until the vector next changes.
    std::vector<SeatAssignment> seats_;
    bool registered_ = false;
    bool amIPausedGame_ = false;
    bool showUserNameInIndicator_ = false;
    // A handle and not a pointer, because the view can be destroyed on its own: Get() then gives
    // null and has to be tested at each use.
    base::Handle<engine::View> radio_;
};

}  // namespace kolvar::table
