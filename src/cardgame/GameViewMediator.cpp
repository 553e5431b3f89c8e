/*
 * Drives the card board: table signals become cards that are dealt, played, swept and stacked on
 * screen. Most of this work goes through queue_, which Update ticks; an action reports through its
 * done callback once its animation time has passed, and then the next can follow. cards_ records
 * the cards in the hands and on the desk by position, while a card's scene parent decides where it
 * is shown, so code that moves a card has to keep both in step. A local play is sent without
 * waiting for its flight, and lastPlayedCard_ and myPlayGroup_ let a refusal undo it.
 */
#include "cardgame/GameViewMediator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "cardgame/HiddenCardsView.h"
#include "cardgame/KolvarExtensionCommands.h"
#include "cardgame/KolvarReaders.h"
#include "cardgame/KolvarSounds.h"
#include "cardgame/WaitingView.h"
#include "framework/LibraryManager.h"
#include "framework/Platform.h"
#include "platform/base/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/InputState.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::cardgame {

namespace {

using engine::Vector2;
using engine::Vector3;

// None stands for the centre of the table here, as it does in containers_ and cards_, where it
// holds the desk cards.
constexpr Position kHandPositions[] = {Position::Bottom, Position::Right, Position::Top,
                                       Position::Left, Position::None};

void SetActive(engine::SceneObject* object, bool on) {
    if (object) object->SetActive(on);
}
void ShowImage(const base::Handle<engine::Image>& image, bool on) {
    if (auto* i = image.Get()) i->Object()->SetActive(on);
}

}  // namespace

// ---- static tables ----

Vector2 GameViewMediator::CenterCardPosition(Position position) {
    // Offsets from the middle of the centre container, so cards from different seats overlap
    // without covering one another completely. A position without a place of its own lies at {0,
    // 0}.
    switch (position) {
        case Position::Bottom:
            return {0, -30};
        case Position::Top:
            return {5, 30};
        case Position::Left:
            return {-30, 5};
        case Position::Right:
            return {30, 0};
        default:
            return {0, 0};
    }
}

float GameViewMediator::CenterCardRotation(Position position) {
    // Cards from the side seats lie a quarter turn round. PlayCard adds a half turn and a random
    // tilt to this, and SweepCards turns by the negated value on the way to the stack.
    switch (position) {
        case Position::Left:
            return -90;
        case Position::Right:
            return 90;
        default:
            return 0;
    }
}

// Resting place of a card, looked up by hand size and index. The last of three cards rests at {85,
// -5}; lifted by a click it gets 80 more and sits at {85, 75}. The Top hand is flattened to y 0
// first.
Vector2 GameViewMediator::FanPosition(Position position, std::size_t count, std::size_t index,
                                      bool clicked) {
    static constexpr Vector2 kFans[4][4] = {
        {{0, 0}},
        {{-42.5f, 0}, {42.5f, 0}},
        {{-85, -5}, {0, 0}, {85, -5}},
        {{-107.5f, -5}, {-42.5f, 0}, {42.5f, 0}, {107.5f, -5}},
    };
    Vector2 p{0, 0};
    // A hand of more than four cards or an index past its end keeps {0, 0}. The lift below still
    // applies to such a card, but not to an empty hand.
    if (count >= 1 && count <= 4 && index < count) p = kFans[count - 1][index];
    if (count == 0) return p;
    if (position == Position::Top) p.y = 0;
    if (clicked) p.y += 80;
    return p;
}

// The tilt that belongs to FanPosition and must use the same count and index. Outer cards lean
// further, so four cards turn by 4.5, 1.5, -1.5 and -4.5, while the Top hand and sizes outside the
// table stay straight.
float GameViewMediator::FanRotation(Position position, std::size_t count, std::size_t index) {
    static constexpr float kTurns[4][4] = {
        {0}, {1.5f, -1.5f}, {3, 0, -3}, {4.5f, 1.5f, -1.5f, -4.5f}};
    if (position == Position::Top || count < 1 || count > 4 || index >= count) return 0;
    return kTurns[count - 1][index];
}

// ---- wiring ----

void GameViewMediator::Inject(inject::Injector& in) {
    // The pointers taken here are tested where they are used, so a service or signal that comes
    // back null switches off its own part of the board and the rest goes on.
    views_ = in.Get<framework::IViewManagerService>();
    ingame_ = in.Get<table::IIngameModel>();
    rooms_ = in.Get<connection::IRoomService>();
    localization_ = in.Get<framework::ILocalizationService>();
    smartFox_ = in.Get<connection::ISmartFoxService>();
    kolvarModel_ = in.Get<IKolvarModel>();
    playAudio_ = in.Get<framework::PlayAudioSignal>();
    destroyAlertWithId_ = in.Get<framework::DestroyAlertViewWithIdSignal>();
    setFirstCards_ = in.Get<KolvarSetFirstCardsSignal>();
    setMyCards_ = in.Get<KolvarSetMyCardsSignal>();
    cardPlayed_ = in.Get<KolvarCardPlayedSignal>();
    lastCardWinner_ = in.Get<KolvarLastCardWinnerSignal>();
    moveNotAccepted_ = in.Get<KolvarCardMoveNotAcceptedSignal>();
    showMiddleCards_ = in.Get<KolvarShowMiddleCardsSignal>();
    gameStarting_ = in.Get<table::GameStartingSignal>();
    gameStarted_ = in.Get<table::GameStartedSignal>();
    gameFinishedReady_ = in.Get<table::GameFinishedReadySignal>();
    gameFinished_ = in.Get<table::GameFinishedSignal>();
    autoPlay_ = in.Get<table::IngameAutoPlaySignal>();
    destroyGame_ = in.Get<table::DestroyGameSignal>();
    double_ = in.Get<table::DoubleSignal>();
    vs_ = in.Get<table::VSSignal>();
    createDouble_ = in.Get<table::CreateDoubleSignal>();
    createVS_ = in.Get<table::CreateVSSignal>();
    cleanAutoPlayCount_ = in.Get<table::IngameCleanAutoPlayCountSignal>();
}

// One list serves both directions: OnRegister adds what OnRemove later takes away, with the same
// member pointer as the key. A signal bound here therefore needs no separate clean-up.
void GameViewMediator::Listen(bool on) {
    auto bind = [this, on](auto& signal, auto member) {
        if (!signal) return;
        if (on)
            signal->AddListener(this, member);
        else
            signal->RemoveListener(this, member);
    };
    bind(setFirstCards_, &GameViewMediator::OnKolvarSetFirstCards);
    bind(setMyCards_, &GameViewMediator::OnKolvarSetMyCards);
    bind(cardPlayed_, &GameViewMediator::OnKolvarCardPlayed);
    bind(lastCardWinner_, &GameViewMediator::OnKolvarLastCardWinner);
    bind(moveNotAccepted_, &GameViewMediator::OnKolvarCardMoveNotAccepted);
    bind(showMiddleCards_, &GameViewMediator::OnKolvarShowMiddleCards);
    bind(gameStarting_, &GameViewMediator::OnGameStarting);
    bind(gameStarted_, &GameViewMediator::OnGameStarted);
    bind(gameFinishedReady_, &GameViewMediator::OnGameFinishedReady);
    bind(gameFinished_, &GameViewMediator::OnGameFinished);
    bind(autoPlay_, &GameViewMediator::OnIngameAutoPlay);
    bind(destroyGame_, &GameViewMediator::OnDestroyGame);
    bind(double_, &GameViewMediator::OnDouble);
    bind(vs_, &GameViewMediator::OnVSSignal);
}

void GameViewMediator::OnRegister() {
    GameView* view = View.Get();
    if (!view) return;
    // The containers are kept as raw pointers, so they have to live as long as the board uses this
    // map. ContainerOf reads it from position to container, PositionOfParent the other way round.
    containers_ = {{Position::Bottom, view->BottomCardContainer.Get()},
                   {Position::Right, view->RightCardContainer.Get()},
                   {Position::Top, view->TopCardContainer.Get()},
                   {Position::Left, view->LeftCardContainer.Get()},
                   {Position::None, view->CenterCardContainer.Get()}};
    // The banner stays switched off until PlayKolvarAnimation shows it.
    if (auto* animator = view->KolvarAnimator.Get()) {
        animator->Play("Base.Idle");
        animator->Object()->SetActive(false);
    }
    if (auto* button = view->DoubleButton.Get())
        button->onClick.AddListener([self = HandleOf(this)] {
            if (auto* m = self.Get()) m->OnDoubleButtonClicked();
        });
    // Reset comes before Listen and before the stored snapshot is shown; run later, it would wipe
    // cards that either of them had just put on the table.
    Reset();
    Listen(true);
    if (ingame_) ingame_->SetIsGameViewAdded(true);
    if (kolvarModel_)
        if (auto snapshot = kolvarModel_->GameDetails()) {
            // A snapshot already in the model belongs to a game in progress. This flag makes
            // RunSetFirstCards lay the table out as it stands instead of dealing it card by card.
            isHalfGame_ = true;
            OnKolvarSetFirstCards(snapshot);
        }
}

void GameViewMediator::OnRemove() {
    // The stored snapshot is dropped, so a board opened later does not start from this one's
    // state.
    if (kolvarModel_) kolvarModel_->SetGameDetails(nullptr);
    Listen(false);
    if (destroyAlertWithId_) destroyAlertWithId_->Dispatch("ingame-coop-info");
    if (createDouble_) createDouble_->Dispatch(0, nullptr);
    if (views_) views_->Destroy<WaitingView>();
    DestroyHiddenCardsViews();
}

void GameViewMediator::Update() {
    queue_.Tick();
}

// ---- helpers ----

tween::TweenManager* GameViewMediator::Tweens() const {
    return framework::Platform::Current().tweens;
}

// Runs the callback later on the tween manager. Without a manager it runs at once, so queue
// actions that report done through here still finish; without a view the callback is dropped.
void GameViewMediator::After(double seconds, std::function<void()> callback) {
    auto* tweens = Tweens();
    GameView* view = View.Get();
    if (!view) return;
    if (!tweens) {
        callback();
        return;
    }
    // Bound to the view: a board destroyed in the meantime runs none of it.
    tweens->Delay(base::Handle<GameView>(View), seconds, std::move(callback));
}

void GameViewMediator::Play(const framework::ClipRef& clip) {
    if (playAudio_ && clip) playAudio_->Dispatch(clip, 1.0f);
}

engine::RectTransform* GameViewMediator::ContainerOf(Position position) const {
    auto it = containers_.find(position);
    return it == containers_.end() ? nullptr : it->second;
}

// Goes by the scene parent and not by cards_. None has two meanings here: the card lies in the
// centre, or it lies under something that is not in containers_, such as the deck or a capture
// stack.
Position GameViewMediator::PositionOfParent(const CardView& card) const {
    engine::SceneObject* parent = card.Object()->Parent();
    if (!parent) return Position::None;
    for (const auto& [position, rect] : containers_)
        if (rect && &rect->Object() == parent) return position;
    return Position::None;
}

// A missing table or a count of 0 is taken as a table for four.
std::int32_t GameViewMediator::MaxUsers() const {
    auto game = rooms_ ? rooms_->CurrentGame() : nullptr;
    return game && game->MaxUsers() > 0 ? game->MaxUsers() : 4;
}

// Seats 1 and 3 form side 1, the others side 2. The result doubles as a seat number:
// RebuildCaptures hands it to SweepCards, where StackOf gives partners the same stack, so either
// seat of a side will do.
std::int32_t GameViewMediator::LocalSide() const {
    const std::int32_t fixed = ingame_ ? ingame_->SlotFixed() : 1;
    return fixed == 1 || fixed == 3 ? 1 : 2;
}

std::int32_t GameViewMediator::OpposingSide() const {
    return LocalSide() == 1 ? 2 : 1;
}

GameViewMediator::Hand* GameViewMediator::HandAt(Position position) {
    auto it = cards_.find(position);
    return it == cards_.end() ? nullptr : &it->second;
}
const GameViewMediator::Hand* GameViewMediator::HandAt(Position position) const {
    auto it = cards_.find(position);
    return it == cards_.end() ? nullptr : &it->second;
}

std::size_t GameViewMediator::StoredCount(Position position) const {
    const Hand* hand = HandAt(position);
    return hand ? hand->size() : 0;
}

std::size_t GameViewMediator::IndexInHand(Position position, const CardView& card) const {
    // The sibling index inside the container; the hand's cards are its only children.
    (void)position;
    return static_cast<std::size_t>(std::max(0, card.Object()->SiblingIndex()));
}

// Entries whose card object is gone are skipped, so the list can be shorter than StoredCount, and
// an index into it counts just the cards that still exist.
std::vector<CardView*> GameViewMediator::CardsAt(Position position) const {
    std::vector<CardView*> out;
    if (const Hand* hand = HandAt(position))
        for (const auto& s : *hand)
            if (auto* c = s.card.Get()) out.push_back(c);
    return out;
}

void GameViewMediator::DestroyCard(CardView* card) {
    if (card) card->GetScene().Destroy(card->Object());
}

void GameViewMediator::DestroyHiddenCardsViews() {
    if (!views_) return;
    for (auto* v : views_->Instances(typeid(HiddenCardsView))) views_->Destroy(*v);
}

void GameViewMediator::SendToTable(const char* command, gameserver::SFSObjectPtr params) {
    if (!smartFox_) return;
    smartFox_->Send(gameserver::ExtensionRequest{command, std::move(params),
                                                 rooms_ ? rooms_->CurrentGame() : nullptr},
                    connection::SmartFoxQueueType::NONE);
}

// ---- small operations ----

void GameViewMediator::Reset() {
    // Runs over four seats even at a smaller table; a seat without a widget is passed over.
    for (std::int32_t s = 1; s <= 4; ++s)
        if (auto* widget = SeatWidget(s)) widget->SetPoint("");
    SetActiveSlot(-1);
    SetDealer(-1);
    if (createDouble_) createDouble_->Dispatch(0, nullptr);
    // Puts the label back to X2. Since no seat from 1 to 4 is in the list, a seated player's
    // button is hidden.
    ShowDoubleButton({0}, 2);
    deleteLastPlayedCard_ = false;
    lastPlayedCardId_ = 0;
    lastPlayedCard_.Reset();
    // The hands go before cards_ is cleared, because ClearCards finds the objects to destroy
    // through that map. Clearing it first would leave the cards lying on the table without a
    // record.
    for (Position p : kHandPositions) ClearCards(p);
    cards_.clear();
    ClearCardStacks();
    ClearDealer();
}

// Callers pass -1 for nobody's turn. The container of the doubling button follows the turn: it is
// shown while the active slot, read back from the model, is the local one.
void GameViewMediator::SetActiveSlot(std::int32_t seat) {
    GameView* view = View.Get();
    if (!view || !ingame_) return;
    ingame_->SetActiveSlot(seat);
    SetActive(view->DoubleButtonContainer.Get(), ingame_->ActiveSlot() == ingame_->Slot());
}

// Gives null when the seat has no indicator or there is no player view beneath it; callers take
// that as a seat with nothing to update.
table::IngamePlayerView* GameViewMediator::SeatWidget(std::int32_t seat) const {
    if (!ingame_) return nullptr;
    auto* holder = ingame_->GetPlayerIndicator(seat).Get();
    return holder ? holder->Object().FindInChildren<table::IngamePlayerView>(true) : nullptr;
}

void GameViewMediator::SetDealer(std::int32_t seat) {
    if (!Alive() || !ingame_) return;
    const std::int32_t maxUsers = MaxUsers();
    for (std::int32_t s = 1; s <= 4; ++s) {
        // The mark goes on and off in the same pass: on at the given seat, off at the others
        // visited. A seat of -1 therefore just clears the marks.
        const std::int32_t before = ingame_->CalculateSlot(-1, s, maxUsers);
        if (auto* widget = SeatWidget(before))
            if (auto* mark = widget->Dealer.Get()) mark->SetActive(seat > 0 && before == seat);
    }
}

void GameViewMediator::SetCurrentUserPoints(const gameserver::SFSObjectPtr& points) {
    if (!Alive() || !points) return;
    for (std::int32_t s = 1; s <= 4; ++s) {
        // Points come under the keys s1 to s4. A seat whose key is missing keeps the text it
        // already shows.
        const std::string key = "s" + std::to_string(s);
        auto* widget = points->Contains(key) ? SeatWidget(s) : nullptr;
        if (!widget) continue;
        // The server sends the chips as text; a number is shown as it is too.
        if (auto text = points->TryGetUtfString(key))
            widget->SetPoint(*text);
        else if (auto number = points->TryGetInt(key))
            widget->SetPoint(std::to_string(*number));
    }
}

// seats lists the slots that may double at this moment, and the button appears if the local slot
// is among them. The label is written either way, so a rate of 4 reads X4 KATLA even while hidden.
void GameViewMediator::ShowDoubleButton(const std::vector<std::int32_t>& seats, std::int32_t rate) {
    GameView* view = View.Get();
    if (!view) return;
    auto* button = view->DoubleButton.Get();
    if (!button) return;
    if (auto* label = button->Object()->FindInChildren<engine::Text>(true))
        label->SetText("X" + std::to_string(rate) + " KATLA");
    const std::int32_t me = ingame_ ? ingame_->Slot() : 0;
    button->Object()->SetActive(std::find(seats.begin(), seats.end(), me) != seats.end());
}

void GameViewMediator::ClearCards(Position position) {
    if (!Alive()) return;
    // The lifted card may be among those about to be destroyed, so it is forgotten first.
    if (position == Position::Bottom || position == Position::Top) clickedCard_.Reset();
    auto it = cards_.find(position);
    if (it == cards_.end()) return;
    // The hand is moved out and its entry erased before the cards are destroyed, so cards_ holds
    // no record of cards that are going. A pointer from HandAt for this position must not be used
    // afterwards.
    Hand hand = std::move(it->second);
    cards_.erase(it);
    for (auto& s : hand) DestroyCard(s.card.Get());
}

void GameViewMediator::ClearCardStacks() {
    GameView* view = View.Get();
    if (!view) return;
    for (auto* rect : {view->BottomCardStack.Get(), view->RightCardStack.Get(),
                       view->TopCardStack.Get(), view->CenterCardContainer.Get()}) {
        if (!rect) continue;
        engine::SceneObject& o = rect->Object();
        // Counts down so that a removal cannot shift the children still to be visited; with no
        // children the loop body does not run.
        for (std::size_t i = o.ChildCount(); i-- > 0;) {
            engine::SceneObject* child = o.Child(i);
            // A tagged child is a holder that belongs to the layout: its cards go, but it stays.
            // SweepCards uses a stack's first child as the place for kolvar cards and needs it
            // again in the next game.
            if (child->Tag() == kKolvarContainerTag) {
                for (std::size_t j = child->ChildCount(); j-- > 0;)
                    o.GetScene().Destroy(child->Child(j));
            } else {
                o.GetScene().Destroy(child);
            }
        }
    }
    // The desk cards were children of the centre.
    cards_.erase(Position::None);
}

void GameViewMediator::ClearDealer() {
    GameView* view = View.Get();
    if (!view) return;
    if (auto* dealer = view->Dealer.Get()) {
        engine::SceneObject& o = dealer->Object();
        for (std::size_t i = o.ChildCount(); i-- > 0;) o.GetScene().Destroy(o.Child(i));
    }
}

engine::RectTransform* GameViewMediator::StackOf(std::int32_t seat) const {
    GameView* view = View.Get();
    if (!view || !ingame_) return nullptr;
    const Position p = ingame_->GetPosition(seat, -1);
    // Partners share a stack. With more than two seats the Top player's captures join the Bottom
    // stack, and Left and Right share the right one; at a table for two, Top has a stack of its
    // own.
    const bool four = MaxUsers() > 2;
    switch (p) {
        case Position::Bottom:
            return view->BottomCardStack.Get();
        case Position::Top:
            return four ? view->BottomCardStack.Get() : view->TopCardStack.Get();
        case Position::Left:
        case Position::Right:
            return view->RightCardStack.Get();
        default:
            return nullptr;
    }
}

// ---- card objects ----

CardView* GameViewMediator::CreateCard(std::int32_t value) {
    // Copies the template into the deck holder, so a caller that wants the card elsewhere has to
    // give it another parent. Callers pass 0 for a card that is to lie face down. The result is
    // null when the template or the deck is missing, and callers check for that.
    GameView* view = View.Get();
    if (!view) return nullptr;
    engine::SceneObject* templ = view->CardTemplate.Get();
    engine::RectTransform* dealer = view->Dealer.Get();
    if (!templ || !dealer) return nullptr;
    engine::SceneObject* copy = view->GetScene().Copy(*templ, &dealer->Object());
    if (!copy) return nullptr;
    copy->SetActive(true);
    auto* card = copy->Find<CardView>();
    if (!card) {
        // A copy without a CardView is destroyed at once; left in the deck it would count as one
        // of the children DealCards deals from.
        view->GetScene().Destroy(copy);
        return nullptr;
    }
    // A new card cannot be clicked until PositionCards puts it into a fan and enables it.
    if (auto* b = card->Button.Get()) b->SetInteractable(false);
    ShowImage(card->ShadowLeftImage, false);
    ShowImage(card->ShadowRightImage, false);
    ShowImage(card->DisabledImage, false);
    card->Card.Value = value;
    // The click and pointer callbacks test both handles, since the board or the card may be gone
    // by the time they fire.
    auto self = HandleOf(this);
    auto cardHandle = base::MakeHandle(card);
    if (auto* b = card->Button.Get())
        b->onClick.AddListener([self, cardHandle] {
            auto* m = self.Get();
            auto* c = cardHandle.Get();
            if (m && c) m->OnCardClicked(*c, false);
        });
    card->OnPointerSignal.AddListener([self, cardHandle](CardViewPointerEventType type) {
        auto* m = self.Get();
        auto* c = cardHandle.Get();
        if (m && c) m->OnCardPointerEvent(*c, type);
    });
    UpdateCardViewVisual(*card);
    return card;
}

void GameViewMediator::UpdateCardViewVisual(CardView& card) {
    // Has to be called after Value or IsHidden changes, as nothing else here brings the picture in
    // line. It also renames the object by suit and rank, for example Hearts_7, which wipes the
    // queued mark that SweepCards adds to the name.
    const CardSuit suit = card.Card.Suit();
    const std::int32_t rank = card.Card.Rank();
    static constexpr const char* kSuitNames[] = {"None", "Spades", "Hearts", "Diamonds", "Clubs"};
    card.Object()->SetName(std::string(kSuitNames[static_cast<int>(suit)]) + "_" +
                           std::to_string(rank));
    GameView* view = View.Get();
    const std::vector<std::string>* names = nullptr;
    if (view) switch (suit) {
            case CardSuit::Spades:
                names = &view->CardSpades;
                break;
            case CardSuit::Hearts:
                names = &view->CardHearts;
                break;
            case CardSuit::Diamonds:
                names = &view->CardDiamonds;
                break;
            case CardSuit::Clubs:
                names = &view->CardClubs;
                break;
            default:
                break;
        }
    auto* face = card.CardImage.Get();
    // Rank 1 takes the first name in the suit's list. A card without a suit, or with a rank
    // outside the list, shows its back whatever IsHidden says.
    if (names && rank >= 1 && static_cast<std::size_t>(rank) <= names->size()) {
        ShowImage(card.BackImage, card.IsHidden);
        if (face) {
            face->Object()->SetActive(!card.IsHidden);
            face->SetSprite(framework::SpriteHelper::ToSprite((*names)[rank - 1]));
            face->SetColour(engine::Colour::White());
        }
    } else {
        ShowImage(card.BackImage, true);
        if (face) {
            face->Object()->SetActive(false);
            face->SetColour(engine::Colour::Clear());
        }
    }
}

void GameViewMediator::PlaceCards(Position position, const std::vector<std::int32_t>& values,
                                  bool store, engine::RectTransform* container, bool clear) {
    // Creates a card for each accepted value and moves it from the deck into the container, by
    // default the one for the position. With store set, the new cards replace the record under
    // that position; clear also destroys the cards recorded there before.
    GameView* view = View.Get();
    if (!view) return;
    if (!container) container = ContainerOf(position);
    if (!container) return;
    engine::RectTransform* dealer = view->Dealer.Get();
    if (clear) ClearCards(position);
    Hand* hand = nullptr;
    if (store) {
        hand = &cards_[position];
        hand->clear();
    }
    for (std::int32_t value : values) {
        // A stored hand holds a value once: {5, 5, 9} makes two cards. PlayCard relies on this
        // when it looks up a card by its value alone.
        if (hand && std::any_of(hand->begin(), hand->end(),
                                [value](const Stored& s) { return s.value == value; }))
            continue;
        // The card the local player last sent off is on its way to the centre, so a fresh list
        // that still names it does not put it back into the hand. 0 means there is no such card.
        if (lastPlayedCardId_ != 0 && value == lastPlayedCardId_) continue;
        CardView* card = CreateCard(value);
        if (!card) continue;
        ShowImage(card->ShadowLeftImage, false);
        ShowImage(card->ShadowRightImage, false);
        const bool intoDealer = container == dealer;
        if (!intoDealer) {
            const bool left = position == Position::Bottom || position == Position::Right;
            ShowImage(card->ShadowLeftImage, left);
            ShowImage(card->ShadowRightImage, !left);
        }
        if (dealer) card->Object()->SetParent(&dealer->Object(), false);
        card->Rect().SetWorldRotation(0);
        if (!intoDealer) {
            card->Object()->SetParent(&container->Object(), true);
            // Cards in the centre are shown at 0.8 of their size in the hand, the same scale on
            // which PlayCard lets a card land.
            if (container == view->CenterCardContainer.Get()) card->Rect().SetLocalScale(0.8f);
        }
        if (hand) hand->push_back({value, base::MakeHandle(card)});
    }
}

Vector2 GameViewMediator::GetRelativePosition(const engine::RectTransform& current,
                                              const engine::RectTransform& target) {
    // Takes the target's place through screen space into the local space of current, so a tween
    // inside the deck can aim at a container under another parent. If the point cannot be
    // converted, {0, 0} is used.
    const Vector3 w = target.WorldPosition();
    const Vector2 screen = engine::RectTransform::WorldToScreen({w.x, w.y});
    return current.ScreenToLocalPoint(screen).value_or(Vector2{0, 0});
}

// ---- the hand ----

void GameViewMediator::OpenCards(Position position, const std::vector<std::int32_t>& cards) {
    if (!Alive()) return;
    // One 0 in the list rejects it as a whole. The test stands before PlaceCards, which clears the
    // hand, so the cards already shown stay as they are.
    if (std::any_of(cards.begin(), cards.end(), [](std::int32_t v) { return v == 0; })) return;
    PlaceCards(position, cards, true, nullptr, true);
    // The cards start together in the middle of the container, and PositionCards then spreads them
    // into the fan.
    for (CardView* c : CardsAt(position)) c->Rect().SetAnchoredPosition({0, 0});
    PositionCards(position);
}

void GameViewMediator::PositionCards(Position position) {
    auto* tweens = Tweens();
    // Places depend on the hand's present size, so this has to run again whenever a card comes or
    // goes. The first of four cards rests at x -107.5; after one has been played, the first of the
    // remaining three moves to -85.
    const std::vector<CardView*> cards = CardsAt(position);
    if (!Alive() || cards.empty()) return;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        CardView* c = cards[i];
        const Vector2 to = FanPosition(position, cards.size(), i, c->Clicked);
        const float turn = FanRotation(position, cards.size(), i);
        if (tweens) {
            // Running tweens are stopped first, or an older movement and the new one would pull at
            // the same card.
            tween::KillTweensOn(*tweens, *c->Object(), false);
            tween::MoveAnchored(*tweens, c->Rect(), to, 0.3);
            tween::Rotate(*tweens, c->Rect(), turn, 0.3);
            tween::ScaleTo(*tweens, c->Rect(), 1.0f, 0.3);
        } else {
            c->Rect().SetAnchoredPosition(to);
            c->Rect().SetLocalRotation(turn);
            c->Rect().SetLocalScale(1.0f);
        }
        // From here the cards answer clicks; CreateCard and PlayCard switch that off.
        if (auto* b = c->Button.Get()) b->SetInteractable(true);
    }
}

Vector2 GameViewMediator::PointerIn(const CardView& card) const {
    // Measured in the hand's own layout units, so the drag distances mean the same at every
    // canvas scale.
    engine::SceneObject* parent = card.Object()->Parent();
    const Vector2 screen = engine::InputState::Current().PointerPosition();
    if (!parent) return screen;
    return parent->Rect().ScreenToLocalPoint(screen).value_or(Vector2{0, 0});
}

void GameViewMediator::OnCardPointerEvent(CardView& card, CardViewPointerEventType type) {
    // Handles hovering, pressing and dragging. Hovering only moves the card; a press goes on to
    // the drag test, which can play the card through OnCardClicked.
    auto* tweens = Tweens();
    const Position position = PositionOfParent(card);
    const std::size_t count = StoredCount(position);
    const std::size_t index = IndexInHand(position, card);
    if (type == CardViewPointerEventType::Enter || type == CardViewPointerEventType::Exit) {
        if (tweens) tween::KillTweensOn(*tweens, *card.Object(), true);
        Vector2 to = FanPosition(position, count, index, card.Clicked);
        // A card under the pointer rises by 40 and sinks back when the pointer leaves. A clicked
        // card is already raised by 80 and gets nothing on top. This comes before the checks
        // below, so hovering works for spectators too.
        if (type == CardViewPointerEventType::Enter && !card.Clicked) to.y += 40;
        if (tweens)
            tween::MoveAnchored(*tweens, card.Rect(), to, 0.3);
        else
            card.Rect().SetAnchoredPosition(to);
        return;
    }
    if (ingame_ && ingame_->AmISpectator()) return;
    if (card.IsDisabled()) return;
    if (auto* b = card.Button.Get(); b && !b->Interactable()) return;
    if (position != Position::Bottom) return;
    // Lying under the Bottom container is not enough: the card must also be in the recorded hand,
    // since PlayCard can put a card there that was never part of it.
    const auto inHand = CardsAt(Position::Bottom);
    if (std::find(inHand.begin(), inHand.end(), &card) == inHand.end()) return;

    // Every press records its own offset, so a tap never plays by the offset of an older press.
    if (type == CardViewPointerEventType::Down || movingCard_.Get() != &card) {
        const Vector3 local = card.Rect().LocalPosition();
        // The gap between the pointer and the card's own place at the moment of the press.
        // Subtracted from a later pointer position, it tells where the card would be if it
        // followed the pointer.
        movingCardDiff_ = PointerIn(card) - Vector2{local.x, local.y};
        movingCard_ = base::MakeHandle(&card);
        PositionCards(position);
        Vector2 to = FanPosition(position, count, index, card.Clicked);
        to.y += 40;
        if (tweens) {
            tween::KillTweensOn(*tweens, *card.Object(), true);
            tween::MoveAnchored(*tweens, card.Rect(), to, 0.3);
        } else {
            card.Rect().SetAnchoredPosition(to);
        }
    }
    if (type == CardViewPointerEventType::Down) return;

    const float y0 = FanPosition(position, count, index, false).y;
    const Vector2 p = PointerIn(card);
    // The card is compared with its hover height. Take a card with y0 0, pressed while raised to
    // 40 with the pointer at 100: the offset is 60, so a pointer at 165 gives 165 - 60 - 40 = 65
    // and plays it, while a tap without movement gives 0 and does not.
    if (std::fabs(p.y - movingCardDiff_.y - (y0 + 40)) > 60) {
        if (auto* lifted = clickedCard_.Get(); lifted && lifted != &card) lifted->Clicked = false;
        clickedCard_ = base::MakeHandle(&card);
        // The card is marked as lifted before the call, so OnCardClicked takes this as the second
        // tap and goes on to play it instead of just lifting it.
        card.Clicked = true;
        OnCardClicked(card, false);
    }
    PositionCards(position);
}

void GameViewMediator::OnCardClicked(CardView& card, bool automatic) {
    // Playing by hand takes two taps: the first lifts the card, the second on the same card plays
    // it. An automatic play skips the lifting but still has to pass the turn checks.
    const Position position = PositionOfParent(card);
    if (position == Position::None) return;
    if (auto* lifted = clickedCard_.Get(); lifted && lifted != &card) {
        // Another card was lifted, so it goes down and this tap counts as the first one on the new
        // card.
        lifted->Clicked = false;
        clickedCard_.Reset();
        PositionCards(position);
    }
    if (card.IsDisabled()) return;
    if (!clickedCard_.Get() && !automatic) {
        clickedCard_ = base::MakeHandle(&card);
        card.Clicked = true;
        PositionCards(position);
        return;
    }
    // Sent before the turn checks, so a second tap by hand clears the count even when it is not
    // this player's turn.
    if (!automatic && cleanAutoPlayCount_) cleanAutoPlayCount_->Dispatch();
    if (!ingame_ || ingame_->AmISpectator()) return;
    if (ingame_->ActiveSlot() != ingame_->Slot()) return;
    if (ingame_->ActivePosition() != position || position != Position::Bottom) return;

    // The turn is taken away at once; a further tap before the server has answered then stops at
    // the ActiveSlot check above.
    SetActiveSlot(-1);
    if (auto* b = card.Button.Get()) b->SetInteractable(false);
    card.SetDisabled(false);
    const std::int32_t value = card.Card.Value;
    // Both actions below share a group, so that OnKolvarCardMoveNotAccepted can cancel them
    // together while they still wait.
    myPlayGroup_ = queue_.NewGroup();
    auto self = HandleOf(this);
    queue_.Add(
        BoardQueue::Kind::Hand,
        [self, value, position](const Done& done) {
            if (auto* m = self.Get()) m->PlayCard(value, position, done);
        },
        myPlayGroup_);
    queue_.Add(
        BoardQueue::Kind::Hand,
        [self](const Done& done) {
            if (auto* m = self.Get()) m->SetActiveSlot(-1);
            done();
        },
        myPlayGroup_);
    // The request goes out now and does not wait for the flight. As the flight was queued first,
    // the server's record of this play lines up behind it.
    auto params = gameserver::SFSObject::NewInstance();
    params->PutInt("slotId", ingame_->Slot());
    params->PutInt("cardNo", value);
    params->PutBool("ap", automatic);
    SendToTable(KolvarExtensionCommands::PlayedCard, params);
    // Kept for two readers: PlaceCards leaves this value out of a fresh hand, and a refusal
    // destroys this very card object.
    lastPlayedCardId_ = value;
    lastPlayedCard_ = base::MakeHandle(&card);
}

void GameViewMediator::OnKolvarCardMoveNotAccepted(const gameserver::SFSObjectPtr& data) {
    if (!Alive()) return;
    // A refused card never flies: its flight is dropped while it waits.
    queue_.CancelGroup(myPlayGroup_);
    myPlayGroup_ = 0;
    // Has to be cleared before OpenCards runs, or PlaceCards would leave the refused card out of
    // the restored hand.
    lastPlayedCardId_ = 0;
    // Makes the next DealCards open the hand directly, without flying cards; DealCards then clears
    // the flag.
    deleteLastPlayedCard_ = true;
    DestroyCard(lastPlayedCard_.Get());
    lastPlayedCard_.Reset();
    std::vector<std::int32_t> hand;
    if (data) hand = IntsAt(*data, "myc");
    // The hand is rebuilt from the server's list and not by putting the one card back. With no
    // data the list is empty and the hand is cleared.
    if (ingame_) OpenCards(ingame_->GetPosition(ingame_->SlotFixed(), -1), hand);
    // The turn is still the local player's until a later play says otherwise.
    if (ingame_ && !ingame_->AmISpectator()) SetActiveSlot(ingame_->Slot());
}

void GameViewMediator::OnIngameAutoPlay() {
    if (!Alive() || StoredCount(Position::Bottom) == 0) return;
    auto self = HandleOf(this);
    queue_.Add(BoardQueue::Kind::Hand, [self](const Done& done) {
        if (auto* m = self.Get()) {
            // The hand is read when the action runs, not when it was queued, because plays ahead
            // of it may have taken cards. The first card left is played, and its flight is a
            // queued action of its own.
            const auto hand = m->CardsAt(Position::Bottom);
            if (!hand.empty()) m->OnCardClicked(*hand.front(), true);
        }
        done();
    });
}

// ---- snapshots and deals ----

void GameViewMediator::OnKolvarSetFirstCards(const GameDetailsVOPtr& snapshot) {
    if (!Alive() || !snapshot) return;
    auto self = HandleOf(this);
    if (!firstOpen_) {
        // Snapshots after the first take their turn behind what the board is already showing.
        AddAfterPause([snapshot](GameViewMediator& m, const Done& done) {
            m.RunSetFirstCards(snapshot, done);
        });
        return;
    }
    firstOpen_ = false;
    // The first snapshot runs at once as the running action, so what arrives during its deal
    // waits for it.
    queue_.RunNow(BoardQueue::Kind::Hand, [self, snapshot](const Done& done) {
        if (auto* m = self.Get()) m->RunSetFirstCards(snapshot, done);
    });
}

void GameViewMediator::RebuildCaptures(std::int32_t side, const std::vector<std::int32_t>& kolvar,
                                       std::int32_t count) {
    GameView* view = View.Get();
    // As an example, 7 captured cards with two kolvar values give two sweeps face up and then 7 -
    // 4 = 3 blank cards face down. A count of 0 builds nothing, even if kolvar values are listed.
    if (!view || count <= 0) return;
    engine::RectTransform* center = view->CenterCardContainer.Get();
    if (!center) return;
    auto intoCentre = [&](std::int32_t value) {
        if (CardView* c = CreateCard(value)) {
            c->Object()->SetParent(&center->Object(), true);
            c->Rect().SetLocalScale(0.8f);
        }
    };
    for (std::int32_t value : kolvar) {
        intoCentre(value);
        // One sweep for each value: a kolvar sweep keeps the first card in the centre and destroys
        // the others, so a joint sweep would leave a single card. A fast sweep does not call done,
        // so an empty one can be passed.
        SweepCards(side, true, true, Done());
    }
    // The count is every card the side captured. A kolvar took two of them: one lies face up in
    // the row, the one that made it went, as on the live board; the rest lie face down.
    const auto kolvarCards = 2 * static_cast<std::int32_t>(kolvar.size());
    for (std::int32_t i = kolvarCards; i < count; ++i) intoCentre(0);
    SweepCards(side, false, true, Done());
}

void GameViewMediator::RunSetFirstCards(const GameDetailsVOPtr& snapshot, const Done& done) {
    GameView* view = View.Get();
    if (!view || !snapshot) return;
    const GameDetailsVO& s = *snapshot;
    // OnGameStarted listens to this signal as well; through it the waiting view goes and
    // gameRunning_ is set.
    if (gameStarted_) gameStarted_->Dispatch();
    if (createVS_) createVS_->Dispatch(false);
    SetCurrentUserPoints(s.currentUserPoints);
    auto self = HandleOf(this);
    After(0.5, [self] {
        if (auto* m = self.Get(); m && m->gameStarted_) m->gameStarted_->Dispatch();
    });
    if (auto* sounds = framework::Sounds::Instance.Get()) Play(sounds->Start);
    ShowDoubleButton(s.ShowDoubleButtonSlots, s.DoubleRate);
    SetDealer(s.DealerPlayerSlot);

    // There are two ways to show a snapshot. A game joined midway, or one that is not at its first
    // deal, is laid out as it stands; otherwise the cards are dealt with flights from a full deck.
    const bool layout = isHalfGame_ || !s.FirstTime;
    if (layout) {
        // A snapshot replaces what the table shows: no second deck, no stacks counted twice.
        ClearCards(Position::None);
        ClearCardStacks();
        ClearDealer();
    }
    // Captures are rebuilt before the desk cards are opened, because the sweeps inside take
    // whatever cards lie in the centre.
    RebuildCaptures(LocalSide(), s.OwnKolvar, s.OwnCardsCount);
    RebuildCaptures(OpposingSide(), s.OppenentKolvar, s.OppenentCardsCount);
    if (s.FirstTime) {
        // A new game can bring the same card value again, and PlaceCards would leave it out if the
        // last play were still remembered.
        deleteLastPlayedCard_ = false;
        lastPlayedCardId_ = 0;
        lastPlayedCard_.Reset();
        for (Position p :
             {Position::Bottom, Position::Left, Position::Right, Position::Top, Position::None})
            ClearCards(p);
        // On the layout path the stacks were emptied before the captures were rebuilt; clearing
        // them again here would remove those captures.
        if (!layout) ClearCardStacks();
    }

    if (!layout) {
        SetActiveSlot(-1);
        const double d =
            DealCards(s.OwnCards, s.NextSlot, s.LastCard, s.DeskCards, true, s.FirstCardsTaken);
        const std::int32_t next = s.NextSlot;
        // The turn is handed out and the queue released together, once the time DealCards asked
        // for has passed.
        After(d, [self, next, done] {
            if (auto* m = self.Get()) m->SetActiveSlot(next);
            done();
        });
        return;
    }

    // The flag serves one snapshot; a later first deal on this board is dealt with flights again.
    isHalfGame_ = false;
    if (kolvarModel_) kolvarModel_->SetGameDetails(nullptr);
    if (views_) views_->Destroy<WaitingView>();
    // RemainingCards includes the open last card, so that one is taken off the face-down pile: 20
    // remaining with an open card means 19 face down. The max below keeps the number from going
    // under 0.
    const std::int32_t faceDown = s.LastCard > 0 ? s.RemainingCards - 1 : s.RemainingCards;
    BuildDeck(s.LastCard, std::max(0, faceDown));
    if (ingame_) OpenCards(ingame_->GetPosition(ingame_->SlotFixed(), -1), s.OwnCards);
    if (!s.DeskCards.empty()) OpenDeskCards(s.DeskCards, s.FirstCardsTaken, s.NextSlot);
    const std::int32_t next = s.NextSlot;
    After(0.5, [self, next, done] {
        if (auto* m = self.Get()) m->SetActiveSlot(next);
        done();
    });
}

void GameViewMediator::BuildDeck(std::int32_t lastCard, std::int32_t count) {
    GameView* view = View.Get();
    if (!view || !view->Dealer.Get()) return;
    engine::RectTransform* dealer = view->Dealer.Get();
    // The open card is created before the others so that it lies at the bottom of the deck.
    // DealCards takes children from the end and therefore reaches it last.
    if (lastCard > 0) {
        if (CardView* c = CreateCard(lastCard)) {
            ShowImage(c->ShadowLeftImage, false);
            ShowImage(c->ShadowRightImage, true);
            c->Rect().SetLocalRotation(90);
            c->Rect().SetAnchoredPosition({70, -30});
        }
    }
    for (std::int32_t i = 0; i < count; ++i) {
        if (CardView* c = CreateCard(0)) {
            // Each card sits a quarter unit further up and to the right than the one before, which
            // makes the pile look thick; the fifth lies at {1, 1}.
            const float at = static_cast<float>(i) * 0.25f;
            c->Rect().SetAnchoredPosition({at, at});
        }
    }
    (void)dealer;
}

void GameViewMediator::OnKolvarSetMyCards(const std::vector<std::int32_t>& cards,
                                          std::int32_t nextSlot) {
    if (!Alive()) return;
    AddAfterPause([cards, nextSlot](GameViewMediator& m, const Done& done) {
        m.RunSetMyCards(cards, nextSlot, done);
    });
}

void GameViewMediator::AddAfterPause(std::function<void(GameViewMediator&, const Done&)> run) {
    // The deal takes its place in the queue when it arrives, so a play that the server sends
    // right after it (a robot without delay) is shown after the deal and leaves the turn where
    // that play put it; it only starts once the pause has passed.
    struct Gate {
        bool open = false;
        std::function<void()> waiting;
    };
    // Two things have to happen before the run starts, the pause and this action's turn in the
    // queue, and they can come in either order. Whichever comes second starts it; the gate is
    // shared so that each side sees what the other did.
    auto gate = std::make_shared<Gate>();
    After(kQueueDelaySeconds, [gate] {
        gate->open = true;
        // The stored start is taken out before it is called, so it runs once and the gate does not
        // hold on to it.
        if (auto waiting = std::exchange(gate->waiting, nullptr)) waiting();
    });
    auto self = HandleOf(this);
    queue_.Add(BoardQueue::Kind::Hand, [self, gate, run](const Done& done) {
        auto start = [self, run, done] {
            if (auto* m = self.Get()) run(*m, done);
        };
        if (gate->open)
            start();
        else
            gate->waiting = std::move(start);
    });
}

void GameViewMediator::RunSetMyCards(const std::vector<std::int32_t>& cards, std::int32_t nextSlot,
                                     const Done& done) {
    if (!Alive()) return;
    SetActiveSlot(-1);
    // A later deal takes its cards from the deck already on the table, with no open card and
    // nothing for the centre.
    const double d = DealCards(cards, nextSlot, 0, {}, false, false);
    auto self = HandleOf(this);
    After(d, [self, nextSlot, done] {
        if (auto* m = self.Get()) m->SetActiveSlot(nextSlot);
        done();
    });
}

double GameViewMediator::DealCards(const std::vector<std::int32_t>& cards, std::int32_t activeSeat,
                                   std::int32_t lastCard,
                                   const std::vector<std::int32_t>& deskCards, bool firstTime,
                                   bool firstCardsTaken) {
    // Flies cards from the deck to the seats and returns the seconds the caller should wait before
    // it hands out the turn. The flying cards are just for show and are destroyed on arrival; the
    // player's real hand is opened afterwards by OpenCards. When no cards fly, the result is 0.
    GameView* view = View.Get();
    if (!view || !ingame_) return 0;
    engine::RectTransform* dealer = view->Dealer.Get();
    if (!dealer) return 0;
    auto* tweens = Tweens();
    if (activeSeat <= 0) activeSeat = ingame_->ActiveSlot();
    // PlayCard moves the deck back under DealerBottom, so the deck changes its holder between
    // dealing and playing.
    if (auto* top = view->DealerTop.Get()) dealer->Object().SetParent(&top->Object(), true);
    auto self = HandleOf(this);
    const Position mine = ingame_->GetPosition(ingame_->SlotFixed(), -1);

    auto* bottom = view->BottomCardContainer.Get();
    // If the bottom hand still holds cards, or a refused play set the flag, nothing is dealt: the
    // new list replaces the hand after 0.2 seconds and the deck keeps its cards.
    if ((bottom && bottom->Object().ChildCount() > 0) || deleteLastPlayedCard_) {
        After(0.2, [self, mine, cards] {
            if (auto* m = self.Get()) m->OpenCards(mine, cards);
        });
        deleteLastPlayedCard_ = false;
        return 0;
    }
    if (cards.empty()) return 0;
    if (views_) views_->Destroy<WaitingView>();
    if (firstTime) {
        ClearCards(Position::None);
        ClearCardStacks();
        ClearDealer();
        // The deck comes to 52 either way: 51 face down with the open card, or 52 face down
        // without one.
        BuildDeck(lastCard, lastCard > 0 ? 51 : 52);
    }

    const std::int32_t maxUsers = MaxUsers();
    const int seats = maxUsers == 2 ? 2 : 4;
    // A first deal has one more round than there are seats, for the centre. At four seats that is
    // five rounds of four, so 20 cards leave the deck; at two seats it is three rounds and 12
    // cards.
    const int n = seats + (firstTime ? 1 : 0);
    // The count starts from the seat before activeSeat, so that step k = 1 lands on activeSeat
    // itself.
    const std::int32_t s0 = ingame_->CalculateSlot(-1, activeSeat, maxUsers);
    double t = 0;
    int c = 0;
    engine::SceneObject& deck = dealer->Object();
    for (int k = 1; k <= n; ++k) {
        const Position to = firstTime && k == n
                                ? Position::None
                                : ingame_->GetPosition(ingame_->CalculateSlot(k, s0, maxUsers), -1);
        engine::RectTransform* container = ContainerOf(to);
        for (int j = 0; j < 4; ++j) {
            // With tweens a card stays a child of the deck until its flight ends, so c skips those
            // already taken: out of 52 children the first card is index 51, the next 50. When the
            // deck runs out, the remaining flights are left out.
            const int index = static_cast<int>(deck.ChildCount()) - 1 - c;
            if (index < 0) continue;
            engine::SceneObject* child = deck.Child(static_cast<std::size_t>(index));
            ++c;
            auto* card = child->Find<CardView>();
            if (!card) continue;
            card->IsHidden = true;
            UpdateCardViewVisual(*card);
            // Rounds follow one another and the four cards of a round are staggered. The last card
            // of the second round starts at 0.2 + 0.2 + 0.15 = 0.55 seconds.
            const double delay = t + 0.1 * k + 0.05 * j;
            // The card stays inside the deck while it flies, so the container's place has to be
            // worked out in the deck's coordinates.
            const Vector2 target = container ? GetRelativePosition(*dealer, *container) : Vector2{};
            if (tweens) {
                tween::KillTweensOn(*tweens, *child, true);
                auto handle = base::MakeHandle(child);
                tween::MoveAnchored(*tweens, card->Rect(), target, 0.2)
                    .SetDelay(delay)
                    .OnComplete([handle] {
                        if (auto* o = handle.Get()) o->GetScene().Destroy(o);
                    });
                tween::Rotate(*tweens, card->Rect(), 90, 0.15).SetDelay(delay);
            } else {
                child->GetScene().Destroy(child);
            }
        }
        t += 0.2;
    }
    // Five rounds bring t to 1.0 + 0.5 + 0.2 = 1.7 seconds. The desk cards then open at 1.5, the
    // hand at 1.9, and the caller is told 2.4.
    t += n * 0.1 + 4 * 0.05;

    if (auto* sounds = KolvarSounds::Instance.Get(); sounds && sounds->CardDeal) {
        Play(sounds->CardDeal);
        // The repeats overlap the end of the clip slightly; the lower limit keeps the interval
        // above 0 for a very short clip.
        const double gap = std::max(0.01, sounds->CardDeal->lengthSeconds - 0.05);
        const int more = std::max(1, n - 1);
        if (tweens) {
            framework::ClipRef clip = sounds->CardDeal;
            tweens->Repeat(base::Handle<GameView>(View), gap, more, [self, clip] {
                if (auto* m = self.Get()) m->Play(clip);
            });
        }
    }
    if (firstTime && !deskCards.empty())
        After(t - 0.2, [self, deskCards, firstCardsTaken, activeSeat] {
            if (auto* m = self.Get()) m->OpenDeskCards(deskCards, firstCardsTaken, activeSeat);
        });
    After(t + 0.2, [self, mine, cards] {
        if (auto* m = self.Get()) m->OpenCards(mine, cards);
    });
    return t + 0.7;
}

void GameViewMediator::OpenDeskCards(const std::vector<std::int32_t>& cards, bool firstCardsTaken,
                                     std::int32_t nextSeat) {
    GameView* view = View.Get();
    if (!view || !ingame_) return;
    auto* tweens = Tweens();
    engine::RectTransform* center = view->CenterCardContainer.Get();
    engine::RectTransform* dealer = view->Dealer.Get();
    if (!center) return;
    auto showOnStart = [](engine::SceneObject* o) {
        return [h = base::MakeHandle(o)] {
            if (auto* x = h.Get()) x->SetActive(true);
        };
    };
    if (!firstCardsTaken) {
        // These three are children of the centre but are not recorded in cards_. SweepCards works
        // from the children, so the first capture takes them along.
        for (int k = 0; k < 3; ++k) {
            CardView* c = CreateCard(0);
            if (!c) continue;
            ShowImage(c->ShadowLeftImage, false);
            ShowImage(c->ShadowRightImage, false);
            if (dealer) c->Object()->SetParent(&dealer->Object(), false);
            c->Rect().SetLocalRotation(0);
            c->Object()->SetParent(&center->Object(), true);
            c->Rect().SetLocalScale(0.8f);
            c->Rect().SetAnchoredPosition({-90, 0});
            c->Rect().SetLocalRotation(0);
            // They spread from one spot to x -90, -60 and -30, which leaves 0 for the first open
            // card.
            const Vector2 to{-90.0f + 30.0f * static_cast<float>(k), 0};
            if (tweens) {
                c->Object()->SetActive(false);
                tween::MoveAnchored(*tweens, c->Rect(), to, 0.1 + 0.1 * k)
                    .SetDelay(0.1 * k)
                    .OnStart(showOnStart(c->Object()));
            } else {
                c->Rect().SetAnchoredPosition(to);
            }
        }
    }
    // The clearing inside goes by the record under None, so the three face-down cards just made
    // are not touched.
    PlaceCards(Position::None, cards, true, nullptr, true);
    const auto desk = CardsAt(Position::None);
    const std::int32_t fixed = ingame_->SlotFixed();
    const auto count = static_cast<std::int32_t>(desk.size());
    for (std::size_t i = 0; i < desk.size(); ++i) {
        CardView* c = desk[i];
        if (tweens) tween::KillTweensOn(*tweens, *c->Object(), true);
        // A laid card lies at the place of the seat that laid it. The open cards came one a turn,
        // so the top one is from the seat before the next to play, the one under it from the
        // seat before that; so a board laid out again shows them where the live board did.
        const auto index = static_cast<std::int32_t>(i);
        // With three open cards and seat 4 next to play, index 2 belongs to seat 3 and index 0 to
        // seat 1. Without a valid next seat, the places are counted on from the local seat
        // instead.
        const std::int32_t seat = nextSeat > 0 && nextSeat <= MaxUsers()
                                      ? ingame_->CalculateSlot(index - count, nextSeat, MaxUsers())
                                      : ingame_->CalculateSlot(index, fixed, MaxUsers());
        const Position p = ingame_->GetPosition(seat, -1);
        c->Rect().SetAnchoredPosition({0, 0});
        if (!tweens) {
            c->Rect().SetAnchoredPosition(!firstCardsTaken && i == 0 ? Vector2{0, 0}
                                                                     : CenterCardPosition(p));
            continue;
        }
        // Each card stays hidden until its own tween starts; otherwise those with a delay would be
        // seen waiting in the middle.
        c->Object()->SetActive(false);
        // While the face-down cards lie there, the first open card slides out to the end of their
        // row and takes no seat's place.
        if (!firstCardsTaken && i == 0) {
            c->Rect().SetAnchoredPosition({-90, 0});
            c->Rect().SetLocalRotation(0);
            tween::MoveAnchored(*tweens, c->Rect(), {0, 0}, 0.4)
                .SetDelay(0.3)
                .OnStart(showOnStart(c->Object()));
        } else {
            const double delay = 0.05 * static_cast<double>(i);
            tween::MoveAnchored(*tweens, c->Rect(), CenterCardPosition(p), 0.05)
                .SetDelay(delay)
                .OnStart(showOnStart(c->Object()));
            const float tilt =
                tweens->RandomValue(-kCenterCardRotationRandomize, kCenterCardRotationRandomize);
            tween::Rotate(*tweens, c->Rect(), CenterCardRotation(p) + tilt, 0.05).SetDelay(delay);
        }
    }
    if (kolvarModel_) {
        // Hidden cards kept from an earlier show do not belong to the newly laid desk.
        kolvarModel_->SetHiddenCards({});
        kolvarModel_->SetHiddenCardSprites({});
    }
}

void GameViewMediator::OnKolvarShowMiddleCards(const std::vector<std::int32_t>& cards) {
    if (!Alive()) return;
    std::vector<Card> hidden;
    std::vector<SpritePtr> sprites;
    for (std::int32_t value : cards) {
        // The card is created just to have its value turned into a suit, a rank and a sprite, and
        // is destroyed once these are noted. Both lists get an entry in the same pass, a null
        // sprite if need be, so they stay in step by index.
        CardView* c = CreateCard(value);
        if (!c) continue;
        hidden.push_back(c->Card);
        auto* face = c->CardImage.Get();
        sprites.push_back(face ? face->GetSprite() : nullptr);
        DestroyCard(c);
    }
    if (kolvarModel_) {
        kolvarModel_->SetHiddenCards(std::move(hidden));
        kolvarModel_->SetHiddenCardSprites(std::move(sprites));
    }
    // The model is filled first, so the cards are in place by the time the view is created.
    if (views_) views_->Create<HiddenCardsView>();
}

// ---- played cards and captures ----

void GameViewMediator::OnKolvarCardPlayed(const CardPlayedPtr& record) {
    if (!Alive() || !record) return;
    auto self = HandleOf(this);
    queue_.Add(BoardQueue::Kind::Hand, [self, record](const Done& done) {
        if (auto* m = self.Get()) m->RunCardPlayed(record, done);
    });
}

void GameViewMediator::RunCardPlayed(const CardPlayedPtr& record, const Done& done) {
    // Turns one record from the server into a short run of steps: the card's flight, then a
    // capture if there is one, then the turn. Without a game model there is nothing to show, and
    // done lets the queue move on.
    if (!Alive() || !ingame_) {
        done();
        return;
    }
    const CardPlayedVO& r = *record;
    SetCurrentUserPoints(r.currentUserPoints);
    auto self = HandleOf(this);
    auto step = [self](std::function<void(GameViewMediator&, const Done&)> f) {
        return BoardQueue::Action{BoardQueue::Kind::Hand, 0, [self, f](const Done& d) {
                                      if (auto* m = self.Get()) f(*m, d);
                                  }};
    };
    std::vector<BoardQueue::Action> steps;
    const bool mine = r.Slot == ingame_->Slot() && !ingame_->AmISpectator();
    // A card of mine the server played for me (after a time-out) still lies in my hand: it
    // flies from my seat like any other.
    bool stillInHand = false;
    if (!ingame_->AmISpectator())
        for (const auto& s : cards_[Position::Bottom])
            if (s.value == r.Card) stillInHand = true;
    // A card the local player tapped has already flown by way of OnCardClicked and left the
    // recorded hand, so it gets no second flight here.
    if (!mine || stillInHand) {
        const std::int32_t value = r.Card;
        const Position from = stillInHand ? Position::Bottom : ingame_->GetPosition(r.Slot, -1);
        steps.push_back(step(
            [value, from](GameViewMediator& m, const Done& d) { m.PlayCard(value, from, d); }));
    }
    // At most one sweep is added. A capture goes to the seat that played; failing that,
    // LastWinner, if there is one, takes what lies in the centre.
    if (r.SweepCards || r.IsKolvar) {
        const std::int32_t seat = r.Slot;
        const bool kolvar = r.IsKolvar;
        steps.push_back(step([seat, kolvar](GameViewMediator& m, const Done& d) {
            m.SweepCards(seat, kolvar, false, d);
        }));
    } else if (r.LastWinner > 0) {
        const std::int32_t seat = r.LastWinner;
        steps.push_back(step(
            [seat](GameViewMediator& m, const Done& d) { m.SweepCards(seat, false, false, d); }));
    }
    const std::int32_t next = r.NextSlot;
    const bool dealOver = r.Deal != 0;
    const bool own = r.Slot == ingame_->Slot();
    steps.push_back(step([next, dealOver, own](GameViewMediator& m, const Done& d) {
        // When the deal is over the turn ends at -1, and the next deal hands it out again.
        if (own)
            m.SetActiveSlot(dealOver ? -1 : next);
        else {
            m.SetActiveSlot(next);
            if (dealOver) m.SetActiveSlot(-1);
        }
        d();
    }));
    // Expanded in place: a result that arrived with this card runs after its capture.
    queue_.AddFront(std::move(steps));
    // Called after AddFront, so that the queue finds the new steps at its head when it moves on.
    done();
}

void GameViewMediator::PlayCard(std::int32_t value, Position position, const Done& done) {
    GameView* view = View.Get();
    if (!view || !ingame_) return;
    auto* tweens = Tweens();
    // Nobody has the turn while a card is in the air; the step after the flight, or after a
    // capture, gives it out.
    SetActiveSlot(-1);
    engine::RectTransform* dealer = view->Dealer.Get();
    if (dealer)
        if (auto* b = view->DealerBottom.Get()) dealer->Object().SetParent(&b->Object(), true);

    CardView* card = nullptr;
    Hand* hand = HandAt(position);
    if (hand) {
        auto it = std::find_if(hand->begin(), hand->end(),
                               [value](const Stored& s) { return s.value == value; });
        if (it != hand->end()) {
            card = it->card.Get();
            // The card leaves the record before the flight, so that PositionCards below closes the
            // gap among those that remain.
            hand->erase(it);
        }
    }
    if (!card) {
        // Other seats' hands are not recorded, so their cards are made on the spot and start from
        // the seat's container. A spectator's recorded hand that lacks the played card no longer
        // matches the server and is thrown away.
        const bool spectatorHand = hand && !hand->empty() && ingame_->AmISpectator();
        card = CreateCard(value);
        if (card)
            if (auto* container = ContainerOf(position))
                card->Object()->SetParent(&container->Object(), false);
        if (spectatorHand) {
            base::Log::Warning("Server sent wrong cards");
            ClearCards(position);
        }
    }
    if (!card) {
        // With no card to show, the action still reports done, or the queue would stop here.
        done();
        return;
    }
    const bool rightShadow =
        position == Position::Bottom || position == Position::Top || position == Position::Right;
    ShowImage(card->ShadowRightImage, rightShadow);
    ShowImage(card->ShadowLeftImage, !rightShadow);
    if (tweens) tween::KillTweensOn(*tweens, *card->Object(), true);
    if (auto* b = card->Button.Get()) b->SetInteractable(false);
    card->SetDisabled(false);
    card->Card.Value = value;
    // The face is settled before the flight, so a card that was lying hidden travels face up.
    card->IsHidden = false;
    UpdateCardViewVisual(*card);
    // The new parent comes before the tweens, because the target places are measured from the
    // centre container.
    if (auto* center = view->CenterCardContainer.Get())
        card->Object()->SetParent(&center->Object(), true);
    if (auto* sounds = KolvarSounds::Instance.Get()) Play(sounds->CardPlay);

    double d = 0;
    engine::RectTransform& rect = card->Rect();
    if (position == Position::Bottom) {
        DestroyHiddenCardsViews();
        const Vector2 rest = CenterCardPosition(Position::Bottom);
        const float turn = CenterCardRotation(Position::Bottom) + 180 +
                           (tweens ? tweens->RandomValue(kCenterCardRotationRandomize / 2,
                                                         kCenterCardRotationRandomize)
                                   : 0);
        // The player's own card flies in two legs: it first overshoots to {0, 15} at scale 1.2,
        // then drops to its place at {0, -30} and shrinks to 0.8.
        if (tweens) {
            tween::MoveAnchored(*tweens, rect, {rest.x * -0.5f, rest.y * -0.5f}, 0.2);
            tween::RotateWorld(*tweens, rect, turn, 0.5);
            tween::ScaleTo(*tweens, rect, Vector3{1.2f, 1.2f, 1}, 0.2)
                .OnComplete([tw = tweens, h = base::MakeHandle(&rect), rest] {
                    if (auto* r = h.Get()) {
                        tween::MoveAnchored(*tw, *r, rest, 0.2);
                        tween::ScaleTo(*tw, *r, 0.8f, 0.3);
                    }
                });
        } else {
            rect.SetAnchoredPosition(rest);
            rect.SetLocalScale(0.8f);
        }
        // Covers both legs: 0.2 seconds up, then 0.3 for the longer of the two closing tweens.
        d = 0.5;
    } else {
        const Vector2 to = CenterCardPosition(position);
        const float turn = CenterCardRotation(position) + 180 +
                           (tweens ? tweens->RandomValue(-kCenterCardRotationRandomize,
                                                         kCenterCardRotationRandomize)
                                   : 0);
        if (tweens) {
            tween::MoveAnchored(*tweens, rect, to, 0.3);
            tween::ScaleTo(*tweens, rect, 0.8f, 0.3);
            tween::RotateWorld(*tweens, rect, turn, 0.3);
        } else {
            rect.SetAnchoredPosition(to);
            rect.SetLocalScale(0.8f);
        }
        d = 0.3;
    }
    if (StoredCount(position) > 0) {
        PositionCards(position);
        // The rest of the hand closes up in a tween of 0.3 seconds, and the queue waits for that
        // as well.
        d += 0.3;
    }
    After(d, [done] { done(); });
}

void GameViewMediator::SweepCards(std::int32_t seat, bool isKolvar, bool fast, const Done& done) {
    // Moves the centre's cards onto the seat's stack. A kolvar keeps one of them face up and
    // destroys the others; an ordinary capture lays them all face down. With fast set, everything
    // happens at once and done is not called, so the caller must not wait for it.
    GameView* view = View.Get();
    if (!view || !ingame_) return;
    auto* tweens = Tweens();
    engine::RectTransform* center = view->CenterCardContainer.Get();
    engine::RectTransform* stack = StackOf(seat);
    if (!center) {
        if (!fast) done();
        return;
    }
    // The children are copied into a list first, because a card that lands changes its parent and
    // would shift the indexes of a loop over the centre itself.
    std::vector<engine::SceneObject*> children;
    for (std::size_t i = 0; i < center->Object().ChildCount(); ++i)
        children.push_back(center->Object().Child(i));
    const std::size_t n = children.size();
    const Position p = ingame_->GetPosition(seat, -1);
    engine::RectTransform* target = stack;
    // A stack's first child, where there is one, holds the face-up row, so kolvar cards go there
    // and not onto the pile.
    if (isKolvar && stack && stack->Object().ChildCount() > 0)
        target = &stack->Object().Child(0)->Rect();
    // The Top stack grows in the opposite direction from the others.
    const float m = stack && stack == view->TopCardStack.Get() ? -1.0f : 1.0f;

    base::Handle<CardView> shown;
    for (std::size_t i = 0; i < n; ++i) {
        engine::SceneObject* child = children[i];
        auto* card = child->Find<CardView>();
        // A card that carries the mark is already on its way from an earlier sweep and is left to
        // it. The mark goes when the card lands and UpdateCardViewVisual renames it.
        if (!card || child->Name().find(kQueuedSuffix) != std::string::npos) continue;
        // The first unmarked card in the centre is the one that stays visible. It is set before
        // land copies it, so each landing card compares itself with the same one.
        if (isKolvar && !shown) shown = base::MakeHandle(card);
        child->SetName(child->Name() + kQueuedSuffix);
        if (tweens) tween::KillTweensOn(*tweens, *child, true);
        // Captured desk cards leave the desk record at once.
        if (Hand* desk = HandAt(Position::None))
            std::erase_if(*desk, [card](const Stored& s) { return s.card.Get() == card; });

        auto land = [this, self = HandleOf(this), h = base::MakeHandle(card),
                     t = base::MakeHandle(target), shown, isKolvar, fast, m] {
            // Runs when the flight ends, which may be long after this call, so the board, the card
            // and the target are all looked up again first.
            auto* mediator = self.Get();
            CardView* c = h.Get();
            engine::RectTransform* into = t.Get();
            if (!mediator || !c || !into) return;
            auto* tw = Tweens();
            ShowImage(c->ShadowLeftImage, false);
            ShowImage(c->ShadowRightImage, false);
            if (tw) tween::KillTweensOn(*tw, *c->Object(), true);
            c->Object()->SetParent(&into->Object(), true);
            c->Rect().SetLocalScale(1.0f);
            const double settle = fast ? 0 : 0.2;
            if (isKolvar) {
                c->IsHidden = false;
                UpdateCardViewVisual(*c);
                CardView* keep = shown.Get();
                // Cards in the row lie 40 apart, so one at index 2 goes to x 80. The kept card has
                // the shortest flight and lands first, and the later ones aim for its place before
                // they are destroyed.
                const float x =
                    keep ? 40.0f * static_cast<float>(keep->Object()->SiblingIndex()) : 0;
                const bool isShown = keep == c;
                if (tw && !fast) {
                    tween::Rotate(*tw, c->Rect(), 0, settle);
                    tween::MoveAnchored(*tw, c->Rect(), {x, 0}, settle).OnComplete([h, isShown] {
                        if (auto* cc = h.Get(); cc && !isShown)
                            cc->GetScene().Destroy(cc->Object());
                    });
                } else {
                    c->Rect().SetLocalRotation(0);
                    c->Rect().SetAnchoredPosition({x, 0});
                    if (!isShown) c->GetScene().Destroy(c->Object());
                }
            } else {
                c->IsHidden = true;
                UpdateCardViewVisual(*c);
                const float s = static_cast<float>(c->Object()->SiblingIndex());
                // The pile rises with the index: at index 8 a card lies at {2, 2}, or at {-2, -2}
                // on the Top stack.
                const Vector2 to{0.25f * s * m, 0.25f * s * m};
                if (tw && !fast) {
                    tween::Rotate(*tw, c->Rect(), 0, settle);
                    tween::MoveAnchored(*tw, c->Rect(), to, settle);
                } else {
                    c->Rect().SetLocalRotation(0);
                    c->Rect().SetAnchoredPosition(to);
                }
            }
        };
        // Without a stack to go to, the captured card is simply taken off the table.
        if (!target) {
            child->GetScene().Destroy(child);
            continue;
        }
        if (fast || !tweens) {
            card->Rect().SetAnchoredPosition({0, 0});
            card->Rect().SetLocalRotation(-CenterCardRotation(p));
            land();
            continue;
        }
        // Each card flies a little longer than the one before; the fifth takes 0.4 seconds. The
        // delay leaves the played card in view for a moment before the sweep, longer for a kolvar.
        const double seconds = 0.2 + 0.05 * static_cast<double>(i);
        const double delay = isKolvar ? 1.0 : 0.5;
        tween::MoveAnchored(*tweens, card->Rect(), {0, 0}, seconds).SetDelay(delay);
        tween::Rotate(*tweens, card->Rect(), -CenterCardRotation(p), seconds)
            .SetDelay(delay)
            .OnComplete(land);
    }
    if (fast) return;
    if (isKolvar) {
        PlayKolvarAnimation();
    } else {
        auto self = HandleOf(this);
        After(0.5, [self] {
            auto* m2 = self.Get();
            if (!m2) return;
            if (auto* sounds = KolvarSounds::Instance.Get()) m2->Play(sounds->CardSweep);
        });
    }
    // Long enough for the last card to land and settle. With five cards an ordinary sweep is over
    // at 0.5 + 0.4 + 0.2 = 1.1 seconds, and done follows at 1.25.
    After((isKolvar ? 1.5 : 1.0) + 0.05 * static_cast<double>(n), [done] { done(); });
}

void GameViewMediator::PlayKolvarAnimation() {
    GameView* view = View.Get();
    if (!view) return;
    // The sound does not depend on the animator, so it plays even where the layout has no banner.
    if (auto* sounds = KolvarSounds::Instance.Get()) Play(sounds->Kolvar);
    auto* animator = view->KolvarAnimator.Get();
    if (!animator) return;
    animator->Object()->SetActive(true);
    animator->Play("Base.Kolvar");
    if (auto* tweens = Tweens()) {
        // The banner grows in while the state plays.
        animator->Rect().SetLocalScale(0.2f);
        tween::ScaleTo(*tweens, animator->Rect(), 1.0f, 0.3);
    }
    // The banner hides itself on its own timer. SweepCards does not wait for it and calls done by
    // its own count.
    After(1.7, [h = base::MakeHandle(animator)] {
        if (auto* a = h.Get()) a->Object()->SetActive(false);
    });
}

void GameViewMediator::OnKolvarLastCardWinner(std::int32_t seat) {
    if (!Alive()) return;
    auto self = HandleOf(this);
    queue_.Add(BoardQueue::Kind::Hand, [self, seat](const Done& done) {
        auto* m = self.Get();
        if (!m) return;
        // The sweep is put at the head of the queue as an action of its own, so this one can
        // finish at once while the sweep holds back whatever comes next.
        m->queue_.AddFront(
            {BoardQueue::Action{BoardQueue::Kind::Hand, 0, [self, seat](const Done& d) {
                                    if (auto* m2 = self.Get())
                                        m2->SweepCards(seat, false, false, d);
                                }}});
        done();
    });
}

// ---- lifecycle ----

void GameViewMediator::OnGameStarting() {
    if (!Alive()) return;
    Reset();
    // The previous game's hand actions that have not started go; messages stay.
    queue_.DropWaiting(BoardQueue::Kind::Hand);
    gameRunning_ = false;
    auto self = HandleOf(this);
    // Queued as Other, so a later call that drops the waiting hand actions leaves this one in
    // place.
    queue_.Add(BoardQueue::Kind::Other, [self](const Done& done) {
        auto* m = self.Get();
        // A snapshot arriving in the same frame runs ahead of this action; its game is running.
        if (m && m->views_ && !m->gameRunning_)
            if (auto* waiting = m->views_->Get<WaitingView>(true))
                if (auto* text = waiting->Text.Get())
                    text->SetText(m->localization_
                                      ? m->localization_->_("Oyunun başlaması bekleniyor...")
                                      : "Oyunun başlaması bekleniyor...");
        done();
    });
}

void GameViewMediator::OnGameStarted() {
    gameRunning_ = true;
    if (views_) views_->Destroy<WaitingView>();
}

void GameViewMediator::OnGameFinishedReady() {
    if (!Alive()) return;
    auto self = HandleOf(this);
    // Goes through the queue so that the plays that arrived earlier are shown before the board is
    // cleared.
    queue_.Add(BoardQueue::Kind::Other, [self](const Done& done) {
        done();
        auto* m = self.Get();
        if (!m) return;
        m->After(0.2, [self] {
            auto* m2 = self.Get();
            if (!m2) return;
            // The board is cleared before the result goes out, so listeners to gameFinished_ find
            // an empty table.
            m2->Reset();
            if (m2->gameFinished_)
                m2->gameFinished_->Dispatch(m2->ingame_ ? m2->ingame_->GameFinishedData()
                                                        : nullptr);
        });
    });
}

void GameViewMediator::OnGameFinished(const gameserver::SFSObjectPtr& /*result*/) {
    if (GameView* view = View.Get())
        if (auto* b = view->DoubleButton.Get()) b->Object()->SetActive(false);
}

void GameViewMediator::OnDestroyGame() {
    if (GameView* view = View.Get(); view && views_) views_->Destroy(*view);
}

// ---- doubling and duel messages ----

void GameViewMediator::OnDoubleButtonClicked() {
    GameView* view = View.Get();
    if (!view) return;
    // The turn and the button go before the request is sent, so the player can neither play nor
    // ask again while the answer is open. An accept message handled in RunOnDouble sets both anew.
    SetActiveSlot(-1);
    if (auto* b = view->DoubleButton.Get()) b->Object()->SetActive(false);
    auto params = gameserver::SFSObject::NewInstance();
    params->PutUtfString("cmd", "request");
    SendToTable(KolvarExtensionCommands::DoubleScore, params);
    if (auto* sounds = framework::Sounds::Instance.Get()) Play(sounds->Click);
    if (createDouble_) createDouble_->Dispatch(1, nullptr);
}

void GameViewMediator::OnDouble(const gameserver::SFSObjectPtr& data) {
    if (!Alive()) return;
    auto self = HandleOf(this);
    // Queued as a Message, so the clean-up in OnGameStarting, which drops hand actions, does not
    // lose it.
    queue_.Add(BoardQueue::Kind::Message, [self, data](const Done& done) {
        if (auto* m = self.Get()) m->RunOnDouble(data);
        done();
    });
}

void GameViewMediator::RunOnDouble(const gameserver::SFSObjectPtr& data) {
    if (!data) return;
    const std::string cmd = data->GetUtfString("cmd");
    // The server's echo of the player's own request is skipped, because OnDoubleButtonClicked has
    // already dispatched the same kind without data.
    if (cmd == "request" && !(smartFox_ && smartFox_->IsItMe(data->GetUtfString("userId")))) {
        SetActiveSlot(-1);
        if (createDouble_) createDouble_->Dispatch(1, data);
    } else if (cmd == "accept") {
        // An accept that carries the cancel flag is passed on as 3, a plain one as 2. In both
        // cases the button and the turn are set from the message.
        if (createDouble_) createDouble_->Dispatch(data->GetBool("cancel") ? 3 : 2, nullptr);
        ShowDoubleButton(data->GetIntArray("sdb"), data->GetInt("dr"));
        SetActiveSlot(data->GetInt("nps"));
    }
}

void GameViewMediator::OnVSSignal(std::int32_t kind, const gameserver::SFSObjectPtr& data) {
    // RunOnVSSignale dispatches this same signal again with kind 1. Letting just kind 0 through
    // keeps this handler from answering itself in a loop.
    if (kind != 0 || !Alive()) return;
    auto self = HandleOf(this);
    queue_.Add(BoardQueue::Kind::Message, [self, data](const Done& done) {
        if (auto* m = self.Get()) m->RunOnVSSignale(data);
        done();
    });
}

void GameViewMediator::RunOnVSSignale(const gameserver::SFSObjectPtr& data) {
    // A message with a time or a found opponent is passed on as kind 1. Anything else, null data
    // included, dispatches createVS_ with true, and RunSetFirstCards later sends the matching
    // false.
    if (data && (data->Contains("time") || data->GetBool("found"))) {
        if (vs_) vs_->Dispatch(1, data);
    } else if (createVS_) {
        createVS_->Dispatch(true);
    }
}

}  // namespace kolvar::cardgame
