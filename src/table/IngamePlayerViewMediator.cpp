/*
 * Connects one seat view to the server's users, the chat and the player's clicks. OnRegister hooks
 * up the buttons and signals and draws once; after that each change signal from the view runs
 * Redraw, which hides the alternative containers and shows the one that fits. Pictures arrive
 * later through a promise that is dropped when the seat's occupant changes. Chat pieces go into a
 * queue that a single routine on the view empties, and OnRemove takes the signal listeners off
 * again.
 */
#include "table/IngamePlayerViewMediator.h"

#include "connection/UserHelper.h"
#include "framework/CasualNumberHelper.h"
#include "framework/LibraryManager.h"
#include "platform/engine/services/TurkishCulture.h"
#include "table/GameRoomHelper.h"

namespace kolvar::table {

using connection::UserHelper;
using engine::Routine;
using Action = IngamePlayerView::ButtonAction;

namespace {

void Show(const Handle<engine::SceneObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

void SetText(const Handle<engine::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

void SetImage(engine::Image* image, const std::string& sprite) {
    if (image) image->SetSprite(framework::SpriteHelper::ToSprite(sprite));
}

// Gives null when the sprite is not found, and callers hand that on to SetTexture.
std::shared_ptr<const engine::Texture> TextureOf(const std::string& sprite) {
    auto s = framework::SpriteHelper::ToSprite(sprite);
    return s ? s->TextureRef() : nullptr;
}

// Matches "_R" anywhere in the name and minds the case: "abc_R12" is a robot's, "abc_r12" is not.
bool IsRobotName(const std::string& name) {
    return name.find("_R") != std::string::npos;
}

// Above the seat, as laid out; beside the top seat, whose upper side is the screen's edge.
void PlaceBubble(IngamePlayerView& view) {
    auto* bubble = view.ChatBubbleContainer.Get();
    auto* seat = view.Object();
    if (!bubble || !seat) return;
    const auto& size = seat->Rect().SizeDelta();
    const auto& own = bubble->Rect().SizeDelta();
    // Half of both sizes is the distance from centre to centre, and the rest is the gap. A seat
    // 100 wide with a bubble 200 wide gives 150 + 50 = 200 to the side; heights of 120 and 60 give
    // 90 + 8 = 98 upwards.
    if (view.Position == IngamePlayerPosition::Top)
        bubble->Rect().SetAnchoredPosition({(size.x + own.x) / 2 + 50, 0});
    else
        bubble->Rect().SetAnchoredPosition({10, (size.y + own.y) / 2 + 8});
}

}  // namespace

std::vector<std::string> IngamePlayerViewMediator::SplitChatMessage(std::string_view message,
                                                                    std::size_t maxUnits) {
    return engine::SplitToUtf16Pieces(message, maxUnits);
}

void IngamePlayerViewMediator::Inject(inject::Injector& in) {
    ProfilePictureService = in.Get<connection::IProfilePictureService>();
    ViewManagerService = in.Get<framework::IViewManagerService>();
    LocalizationService = in.Get<framework::ILocalizationService>();
    RoomService = in.Get<connection::IRoomService>();
    SmartFoxPublicMessage = in.Get<connection::SmartFoxPublicMessageSignal>();
    PlayAudio = in.Get<framework::PlayAudioSignal>();
    IngameModel = in.Get<IIngameModel>();
    StartGame = in.Get<StartGameSignal>();
    SmartFoxUserVariablesUpdate = in.Get<connection::SmartFoxUserVariablesUpdateSignal>();
    Neighbours = in.Get<ITableNeighbours>();
}

std::string IngamePlayerViewMediator::T(const std::string& text) const {
    // Without a localization service the key itself is shown, which is readable Turkish text.
    return LocalizationService ? LocalizationService->_(text) : text;
}

void IngamePlayerViewMediator::Click() const {
    if (PlayAudio) PlayAudio->Dispatch(framework::Sounds::ClickClip(), 1.0f);
}

void IngamePlayerViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    // Has to come before the first Redraw, because SetGift does nothing until the view has its
    // gift list.
    view->SetGiftSprites(Neighbours);
    if (auto* seat = view->SeatButton()) seat->onClick.AddListener([this] { OnClick(); });
    if (auto* gift = view->GiftButton.Get()) gift->onClick.AddListener([this] { OnGiftClick(); });

    // Names and chat come from the server and from users: shown as they are, never as markup.
    for (auto* text : {view->UsernameText.Get(), view->ChatBubbleText.Get()})
        if (text) text->SetRichText(false);
    Show(view->ChatBubbleContainer, false);
    SetText(view->InviteText, T("Davet Et"));
    SetText(view->PlayText, T("Otur"));
    SetText(view->WaitingText, T("Bekleniyor"));

    if (SmartFoxPublicMessage)
        SmartFoxPublicMessage->AddListener(this, &IngamePlayerViewMediator::OnPublicMessage);
    view->OnChangedSignal().AddListener(this, &IngamePlayerViewMediator::Redraw);
    // Drawn by hand once, since a user or action set before this point raised the signal when this
    // mediator was not yet listening.
    Redraw();
    if (StartGame) StartGame->AddListener(this, &IngamePlayerViewMediator::OnStartGame);
    if (SmartFoxUserVariablesUpdate)
        SmartFoxUserVariablesUpdate->AddListener(this,
                                                 &IngamePlayerViewMediator::OnUserVariablesUpdate);
}

void IngamePlayerViewMediator::OnRemove() {
    DropPictureRequest();
    if (SmartFoxPublicMessage) SmartFoxPublicMessage->RemoveAllListeners(this);
    if (SmartFoxUserVariablesUpdate) SmartFoxUserVariablesUpdate->RemoveAllListeners(this);
    if (StartGame) StartGame->RemoveAllListeners(this);
    if (auto* view = View.Get()) view->OnChangedSignal().RemoveAllListeners(this);
}

void IngamePlayerViewMediator::DropPictureRequest() {
    // Letting go of the pointer is not enough if the loader still holds the promise: a late
    // picture would then land on a seat that has changed hands.
    if (profilePicturePromise_) profilePicturePromise_->RemoveAllListeners();
    profilePicturePromise_.reset();
}

void IngamePlayerViewMediator::Redraw() {
    auto* view = View.Get();
    if (!view) return;
    // All four are hidden first, so each branch below has to show only its own container.
    Show(view->EmptyContainer, false);
    Show(view->InviteContainer, false);
    Show(view->PlayContainer, false);
    Show(view->UserInfoContainer, false);

    // A copy, so this pass works with one user throughout, even if the view's user is replaced
    // during the nested redraw below.
    const gameserver::UserPtr user = view->User();
    // A change here redraws inside this call; what follows then draws the same final state.
    if (user) view->SetIsBot(IsRobotName(user->Name()));
    auto* seat = view->SeatButton();

    if (!user && !view->IsBot()) {
        if (auto* badge = view->PlatformView.Get()) badge->SetPlatform("");
        const Action action = view->Action();
        // An empty seat takes clicks only when it has an offer to act on.
        if (seat) seat->SetInteractable(action == Action::Invite || action == Action::Play);
        Show(view->PlayContainer, action == Action::Play);
        Show(view->InviteContainer, action == Action::Invite);
        Show(view->EmptyContainer, action == Action::None);
        SetText(view->UsernameText, "");
        SetText(view->ChipsText, "");
        // A VIP who left does not leave his border behind.
        SetImage(view->BorderImage.Get(), IngamePlayerView::kBorderSprite);
        // Otherwise the picture of the player who left could still arrive and cover the default
        // one.
        DropPictureRequest();
        if (auto* picture = view->ProfilePicture.Get())
            picture->SetTexture(TextureOf(view->DefaultPicture));
        return;
    }

    const bool robot = view->IsBot();
    // From here on user can be null only on a robot's seat, as the return above took the other
    // case; the player branch below relies on that.
    const bool vip = user && UserHelper::IsVIP(user);
    const std::string vipSuffix = vip ? IngamePlayerView::kVipSuffix : "";
    if (user) {
        std::string platform;
        if (const auto* v = user->GetVariable(UserHelper::PLATFORM);
            v && v->Type() == gameserver::VariableType::String)
            platform = v->GetStringValue();
        if (auto* badge = view->PlatformView.Get()) badge->SetPlatform(platform);
        const std::int32_t temporary = UserHelper::TemporaryGiftId(user);
        // A temporary id of 1 gives way to the permanent gift: 7 and 3 show 7, but 1 and 3 show 3.
        view->SetGift(temporary != 1 ? temporary : UserHelper::PermanantGiftId(user));
        Show(view->ChatClosed, !UserHelper::TableChat(user));
    }
    Show(view->ChatClosedContainer, !robot);
    if (auto* gift = view->GiftButton.Get()) gift->Object()->SetActive(!robot);

    if (robot) {
        // The robot's own name, as the result sentence gives it; "Bot" under it marks the seat
        // as a robot's. A seat the server lists as a robot's without its user shows only that.
        const std::string name = user ? UserHelper::ScreenName(user).value_or("") : "";
        SetText(view->UsernameText, name.empty() ? T("Bot") : name);
        SetText(view->ChipsText, T("Bot"));
        DropPictureRequest();
        if (auto* picture = view->ProfilePicture.Get()) picture->SetTexture(TextureOf("Game-Bot"));
        view->PlayerReadySprite = IngamePlayerView::kReadySprite;
    } else {
        SetText(view->UsernameText, UserHelper::ScreenName(user).value_or(""));
        SetText(view->ChipsText, framework::CasualNumberHelper::ToCasual(
                                     static_cast<std::int64_t>(UserHelper::Points(user)), false));
        // Kept on the view because OnStartGame applies it again when the ready mark appears.
        view->PlayerReadySprite = std::string(IngamePlayerView::kReadySprite) + vipSuffix;
        DrawPicture(user);
    }

    if (auto* ready = view->PlayerReady.Get())
        SetImage(ready->Find<engine::Image>(), view->PlayerReadySprite);
    // The turn highlight uses the ready border. A VIP in turn gets
    // "Ingame-ProfileImageBorderReadyVip", and "Ingame-ProfileImageBorderVip" otherwise.
    SetImage(view->BorderImage.Get(),
             std::string(view->Active() ? IngamePlayerView::kReadySprite
                                        : IngamePlayerView::kBorderSprite) +
                 vipSuffix);
    if (auto* info = view->UserInfoContainer.Get()) {
        // The turn wins over the seat number; otherwise odd seats such as 3 take BackgroundDefault
        // and even ones BackgroundDefault2.
        const std::string& background = view->Active()        ? view->BackgroundActive
                                        : view->Slot % 2 != 0 ? view->BackgroundDefault
                                                              : view->BackgroundDefault2;
        SetImage(info->Find<engine::Image>(), background);
    }
    // Undoes the disabling from when the seat was empty without an offer.
    if (seat) seat->SetInteractable(true);
    Show(view->UserInfoContainer, true);
}

void IngamePlayerViewMediator::DrawPicture(const gameserver::UserPtr& user) {
    auto* view = View.Get();
    if (!view) return;
    const bool female = engine::AsciiLower(UserHelper::Gender(user).value_or("")) == "f";
    // The default goes in before loading starts, so the previous player's photo does not stay
    // while the new one loads or if none comes. A missing gender gives the general default.
    if (auto* picture = view->ProfilePicture.Get())
        picture->SetTexture(TextureOf(female ? view->DefaultPictureFemale : view->DefaultPicture));
    DropPictureRequest();
    if (!ProfilePictureService) return;
    profilePicturePromise_ = ProfilePictureService->Load(user, true);
    // Tied to the picture: one that arrives after the seat has gone is dropped.
    profilePicturePromise_->Then(
        view->ProfilePicture,
        [picture = view->ProfilePicture](const std::shared_ptr<engine::Texture>& texture) {
            // An empty result leaves the default picture in place.
            if (auto* p = picture.Get(); p && texture) p->SetTexture(texture);
        });
}

void IngamePlayerViewMediator::OnClick() {
    auto* view = View.Get();
    if (!view) return;
    // Checked before Click, so a robot's seat makes no sound either.
    if (view->IsBot()) return;
    Click();
    if (const auto& user = view->User()) {
        // A user with id 0 gets the click sound but no profile card.
        if (user->Id() != 0 && Neighbours) Neighbours->OpenProfile(user, false);
        return;
    }
    switch (view->Action()) {
        case Action::Invite:
            if (Neighbours) Neighbours->OpenInvite();
            break;
        case Action::Play:
            // Seats count from 1 here, so a view whose Slot is still 0 sends no request.
            if (view->Slot > 0 && RoomService) RoomService->SpectatorToPlayer(view->Slot);
            break;
        case Action::None:
            break;
    }
}

void IngamePlayerViewMediator::OnGiftClick() {
    auto* view = View.Get();
    // Only a seated player may open the card this way; the true passed below sets it apart from a
    // plain click on the seat.
    if (!view || !view->User() || !IngameModel || IngameModel->AmISpectator()) return;
    if (Neighbours) Neighbours->OpenProfile(view->User(), true);
}

void IngamePlayerViewMediator::OnStartGame(std::int32_t seat) {
    auto* view = View.Get();
    if (!view) return;
    auto* ready = view->PlayerReady.Get();
    if (!ready) return;
    // Once the game runs, any start signal clears the mark, whichever seat it names.
    if (GameRoomHelper::IsGameRunning(RoomService ? RoomService->CurrentGame() : nullptr)) {
        ready->SetActive(false);
        return;
    }
    // On seat 2, a signal of 2 shows the mark, 0 hides it, and 3 leaves it as it was.
    if (seat == view->Slot) {
        SetImage(ready->Find<engine::Image>(), view->PlayerReadySprite);
        ready->SetActive(true);
    } else if (seat == 0) {
        ready->SetActive(false);
    }
}

void IngamePlayerViewMediator::OnPublicMessage(const gameserver::RoomPtr& room,
                                               const gameserver::UserPtr& sender,
                                               const std::string& message,
                                               const connection::EventPtr&) {
    auto* view = View.Get();
    // Every seat hears every message, so each one keeps only those of its own user.
    if (!view || !sender || sender != view->User()) return;
    auto table = RoomService ? RoomService->CurrentGame() : nullptr;
    if (!room || room != table) return;
    // A message of 60 units needs at least three pieces, so its bubbles take 15 seconds or more.
    for (auto& piece : SplitChatMessage(message)) chatQueue_.push_back(std::move(piece));
    // A running routine picks up the new pieces by itself; a second one would take from the same
    // queue and mix the bubbles.
    if (!queueRunning_ && !chatQueue_.empty())
        view->StartRoutine(RunChatQueue(base::MakeHandle(view)));
}

// The handle is taken by value so that the coroutine's frame owns a copy; a reference could dangle
// after the first wait.
Routine IngamePlayerViewMediator::RunChatQueue(Handle<IngamePlayerView> view) {
    // Runs on the seat itself: it ends with the seat, and the mediator lives exactly as long.
    while (!chatQueue_.empty()) {
        queueRunning_ = true;
        std::string piece = std::move(chatQueue_.front());
        chatQueue_.pop_front();
        if (auto* v = view.Get()) {
            SetText(v->ChatBubbleText, piece);
            PlaceBubble(*v);
            Show(v->ChatBubbleContainer, true);
        }
        co_await engine::WaitRealSeconds{kBubbleSeconds};
        // With the view gone the mediator is gone too, so the routine must leave here without
        // touching chatQueue_ or queueRunning_.
        if (!view) co_return;
    }
    queueRunning_ = false;
    // Hidden only once the queue is empty, so consecutive pieces replace each other without the
    // bubble closing in between.
    if (auto* v = view.Get()) Show(v->ChatBubbleContainer, false);
}

void IngamePlayerViewMediator::OnUserVariablesUpdate(const gameserver::UserPtr& user,
                                                     const connection::Names&,
                                                     const connection::EventPtr&) {
    auto* view = View.Get();
    if (!view) return;
    const auto& seated = view->User();
    if (!seated) {
        Show(view->ChatClosed, false);
        return;
    }
    // Compared by name, not by pointer as in the chat handler, and only the closed-chat mark is
    // updated, without a full redraw.
    if (user && user->Name() == seated->Name())
        Show(view->ChatClosed, !UserHelper::TableChat(seated));
}

}  // namespace kolvar::table
