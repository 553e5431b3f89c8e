#pragma once
// The card table board: it turns the hand messages of the server and the table screen's game
// signals into actions of one queue and animates them one after another (the deal, the local
// hand, played cards, captures, the special capture, doubling and duel messages), and it sends
// the local player's plays.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "cardgame/BoardQueue.h"
#include "cardgame/CardView.h"
#include "cardgame/GameView.h"
#include "cardgame/IKolvarModel.h"
#include "cardgame/KolvarSignals.h"
#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "platform/engine/Vector.h"
#include "platform/tween/TweenManager.h"
#include "table/GameInterfaceSignals.h"
#include "table/IIngameModel.h"
#include "table/IngamePlayerView.h"

namespace kolvar::cardgame {

using Position = table::IngamePlayerPosition;

class GameViewMediator : public framework::LoggingMediatorOf<GameView> {
public:
    using Done = BoardQueue::Done;

    static constexpr float kCenterCardRotationRandomize = 15.0f;
    static constexpr double kQueueDelaySeconds = 1.0;
    static constexpr const char* kKolvarContainerTag = "KolvarContainer";
    static constexpr const char* kQueuedSuffix = "_queued";

    static engine::Vector2 CenterCardPosition(Position position);
    static float CenterCardRotation(Position position);
    // The fan of a hand of `count` cards (the row at Top lies level).
    static engine::Vector2 FanPosition(Position position, std::size_t count, std::size_t index,
                                       bool clicked);
    static float FanRotation(Position position, std::size_t count, std::size_t index);

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;
    void Update() override;

    // The hand messages.
    void OnKolvarSetFirstCards(const GameDetailsVOPtr& snapshot);
    void OnKolvarSetMyCards(const std::vector<std::int32_t>& cards, std::int32_t nextSlot);
    void OnKolvarCardPlayed(const CardPlayedPtr& record);
    void OnKolvarLastCardWinner(std::int32_t seat);
    void OnKolvarCardMoveNotAccepted(const gameserver::SFSObjectPtr& data);
    void OnKolvarShowMiddleCards(const std::vector<std::int32_t>& cards);

    // The table screen's signals.
    void OnGameStarting();
    void OnGameStarted();
    void OnGameFinishedReady();
    void OnGameFinished(const gameserver::SFSObjectPtr& result);
    void OnIngameAutoPlay();
    void OnDestroyGame();
    void OnDouble(const gameserver::SFSObjectPtr& data);
    void OnVSSignal(std::int32_t kind, const gameserver::SFSObjectPtr& data);
    void OnDoubleButtonClicked();

    // The hand and the pointer.
    void OnCardPointerEvent(CardView& card, CardViewPointerEventType type);
    void OnCardClicked(CardView& card, bool automatic);

    // Board operations.
    void Reset();
    void SetActiveSlot(std::int32_t seat);
    void SetDealer(std::int32_t seat);
    void SetCurrentUserPoints(const gameserver::SFSObjectPtr& points);
    void ShowDoubleButton(const std::vector<std::int32_t>& seats, std::int32_t rate);
    void ClearCards(Position position);
    void ClearCardStacks();
    void ClearDealer();
    void OpenCards(Position position, const std::vector<std::int32_t>& cards);
    void PositionCards(Position position);
    CardView* CreateCard(std::int32_t value);
    void UpdateCardViewVisual(CardView& card);
    void PlaceCards(Position position, const std::vector<std::int32_t>& values, bool store,
                    engine::RectTransform* container, bool clear);
    static engine::Vector2 GetRelativePosition(const engine::RectTransform& current,
                                               const engine::RectTransform& target);
    // The capture stack of a seat's side.
    engine::RectTransform* StackOf(std::int32_t seat) const;

    // What tests and the table screen read.
    BoardQueue& Queue() { return queue_; }
    // The stored cards of a position, in order.
    std::vector<CardView*> CardsAt(Position position) const;
    CardView* ClickedCard() const { return clickedCard_.Get(); }
    bool FirstOpen() const { return firstOpen_; }
    std::int32_t LastPlayedCardId() const { return lastPlayedCardId_; }

private:
    struct Stored {
        std::int32_t value = 0;
        base::Handle<CardView> card;
    };
    using Hand = std::vector<Stored>;

    bool Alive() const { return View.Get() != nullptr; }
    tween::TweenManager* Tweens() const;
    void After(double seconds, std::function<void()> callback);
    void Play(const framework::ClipRef& clip);
    engine::RectTransform* ContainerOf(Position position) const;
    Position PositionOfParent(const CardView& card) const;
    std::int32_t MaxUsers() const;
    std::int32_t LocalSide() const;
    std::int32_t OpposingSide() const;
    Hand* HandAt(Position position);
    const Hand* HandAt(Position position) const;
    std::size_t StoredCount(Position position) const;
    std::size_t IndexInHand(Position position, const CardView& card) const;
    engine::Vector2 PointerIn(const CardView& card) const;
    void DestroyCard(CardView* card);
    void DestroyHiddenCardsViews();

    // Queues a deal now and starts it no sooner than kQueueDelaySeconds after its arrival.
    void AddAfterPause(std::function<void(GameViewMediator&, const Done&)> run);
    void RunSetFirstCards(const GameDetailsVOPtr& snapshot, const Done& done);
    void RebuildCaptures(std::int32_t side, const std::vector<std::int32_t>& kolvar,
                         std::int32_t count);
    void RunSetMyCards(const std::vector<std::int32_t>& cards, std::int32_t nextSlot,
                       const Done& done);
    double DealCards(const std::vector<std::int32_t>& cards, std::int32_t activeSeat,
                     std::int32_t lastCard, const std::vector<std::int32_t>& deskCards,
                     bool firstTime, bool firstCardsTaken);
    void BuildDeck(std::int32_t lastCard, std::int32_t count);
    // `nextSeat`: the seat whose turn it is, which tells who laid each open card (0: unknown).
    void OpenDeskCards(const std::vector<std::int32_t>& cards, bool firstCardsTaken,
                       std::int32_t nextSeat);
    void RunCardPlayed(const CardPlayedPtr& record, const Done& done);
    void PlayCard(std::int32_t value, Position position, const Done& done);
    void SweepCards(std::int32_t seat, bool isKolvar, bool fast, const Done& done);
    void PlayKolvarAnimation();
    void RunOnDouble(const gameserver::SFSObjectPtr& data);
    void RunOnVSSignale(const gameserver::SFSObjectPtr& data);
    void SendToTable(const char* command, gameserver::SFSObjectPtr params);
    // The table screen's widget of a seat, none when the seat is not shown.
    table::IngamePlayerView* SeatWidget(std::int32_t seat) const;
    void Listen(bool on);

    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<table::IIngameModel> ingame_;
    std::shared_ptr<connection::IRoomService> rooms_;
    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
    std::shared_ptr<IKolvarModel> kolvarModel_;
    std::shared_ptr<framework::PlayAudioSignal> playAudio_;
    std::shared_ptr<framework::DestroyAlertViewWithIdSignal> destroyAlertWithId_;
    std::shared_ptr<KolvarSetFirstCardsSignal> setFirstCards_;
    std::shared_ptr<KolvarSetMyCardsSignal> setMyCards_;
    std::shared_ptr<KolvarCardPlayedSignal> cardPlayed_;
    std::shared_ptr<KolvarLastCardWinnerSignal> lastCardWinner_;
    std::shared_ptr<KolvarCardMoveNotAcceptedSignal> moveNotAccepted_;
    std::shared_ptr<KolvarShowMiddleCardsSignal> showMiddleCards_;
    std::shared_ptr<table::GameStartingSignal> gameStarting_;
    std::shared_ptr<table::GameStartedSignal> gameStarted_;
    std::shared_ptr<table::GameFinishedReadySignal> gameFinishedReady_;
    std::shared_ptr<table::GameFinishedSignal> gameFinished_;
    std::shared_ptr<table::IngameAutoPlaySignal> autoPlay_;
    std::shared_ptr<table::DestroyGameSignal> destroyGame_;
    std::shared_ptr<table::DoubleSignal> double_;
    std::shared_ptr<table::VSSignal> vs_;
    std::shared_ptr<table::CreateDoubleSignal> createDouble_;
    std::shared_ptr<table::CreateVSSignal> createVS_;
    std::shared_ptr<table::IngameCleanAutoPlayCountSignal> cleanAutoPlayCount_;

    std::map<Position, engine::RectTransform*> containers_;
    std::map<Position, Hand> cards_;
    base::Handle<CardView> clickedCard_;
    base::Handle<CardView> movingCard_;
    engine::Vector2 movingCardDiff_{};
    bool firstOpen_ = true;
    bool isHalfGame_ = false;
    // Set once the game runs (started, or laid out from a snapshot); the waiting bar a start
    // announcement queued before then must not come back over the running game.
    bool gameRunning_ = false;
    BoardQueue queue_;
    bool deleteLastPlayedCard_ = false;
    std::int32_t lastPlayedCardId_ = 0;
    base::Handle<CardView> lastPlayedCard_;
    // The queued flight of my last play, cancelled when the server refuses it before it ran.
    std::uint64_t myPlayGroup_ = 0;
};

}  // namespace kolvar::cardgame
