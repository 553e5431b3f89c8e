/*
 * Drives the home screen: button clicks become server extension requests, and the answers come
 * back later as injected signals that change the page, the salon cards or the busy overlay.
 * OnRegister subscribes to those signals, fills the view and hooks the buttons; OnRemove undoes
 * the subscriptions, the timers and the process-wide registration, so the two must be changed
 * together. A typical path is a game-type button, ShowBusy with its watchdog, SendExtension, then
 * OnPickGameType, which opens the salon page or goes on with a play-now request. Between request
 * and answer the choice is carried by ButtonPlayNowClicked and by the SOManager globals. Enabling
 * and disabling the screen starts and stops the polling of the room list.
 */
#include "lobby/HomeViewMediator.h"

#include <typeindex>

#include "connection/IGlobalChatPanel.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "framework/AlertView.h"
#include "framework/Platform.h"
#include "framework/RadioToggle.h"
#include "framework/SOManager.h"
#include "framework/ViewsByName.h"
#include "lobby/HowToView.h"
#include "lobby/RadioViewMediator.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/gameserver/Request.h"
#include "platform/tween/SceneTweens.h"
#include "signin/SigninViewsConfig.h"

namespace kolvar::lobby {

using connection::SmartFoxExtensionCommands;
using framework::RadioToggle;
using framework::SOManager;
using gameserver::SFSObject;

namespace {

// A layout may leave a field unbound; the empty handle is skipped, so callers need no check of
// their own.
void Show(const Handle<SceneObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}
// Switches the whole object that carries the component, so its children appear and disappear with
// it.
template <typename T>
void Show(const Handle<T>& component, bool shown) {
    if (auto* c = component.Get()) c->Object()->SetActive(shown);
}
// An unbound button gets no listener, which lets one HookButtons serve layouts that lack some of
// the buttons.
template <typename F>
void OnClick(const Handle<Button>& button, F&& f) {
    if (auto* b = button.Get()) b->onClick.AddListener(std::forward<F>(f));
}
void SetText(const Handle<Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

// Closing one of these panels makes the carousel swipeable again.
constexpr std::string_view kCarouselBlockers[] = {
    "HowToView",    "LeaderboardView", "FriendsView",   "ReportView",    "SettingsView",
    "PurchaseView", "PrizeView",       "ChatPanelView", "BestUsersView", "BuyGoldVipView"};

}  // namespace

// Must run before OnRegister: a pointer still null there is skipped by its check, so the
// subscription would be left out without an error. A listener added to a new signal here also
// needs its entry in the list in OnRemove.
void HomeViewMediator::Inject(inject::Injector& in) {
    breadcrumbs_ = in.Get<framework::IBreadcrumbsService>();
    views_ = in.Get<framework::IViewManagerService>();
    smartFox_ = in.Get<connection::ISmartFoxService>();
    rooms_ = in.Get<connection::IRoomService>();
    ProfilePictureService = in.Get<connection::IProfilePictureService>();
    userVariablesUpdate_ = in.Get<connection::SmartFoxUserVariablesUpdateSignal>();
    roomsUpdated_ = in.Get<connection::SmartFoxRoomsUpdatedSignal>();
    disconnect_ = in.Get<connection::DisconnectSignal>();
    LocalizationService = in.Get<framework::ILocalizationService>();
    languageChanged_ = in.Get<framework::LanguageChangedSignal>();
    playNow_ = in.Get<PlayNowSignal>();
    roomSubscribeFailed_ = in.Get<RoomSubscribeFailedSignal>();
    showAlert_ = in.Get<framework::ShowAlertSignal>();
    playAudio_ = in.Get<framework::PlayAudioSignal>();
    viewDestroyed_ = in.Get<framework::ViewDestroyedSignal>();
    viewDisabled_ = in.Get<framework::ViewDisabledSignal>();
    pickGameType_ = in.Get<PickGameTypeSignal>();
    persistence_ = in.Get<framework::IPersistenceService>();
    fortuneWheel_ = in.Get<IFortuneWheelService>();
    storeViews_ = in.Get<IStoreViews>();
    neighbours_ = in.Get<table::ITableNeighbours>();
}

// Order matters in places: the handlers are subscribed before the current state is read, and the
// radio is parked before a remembered one is switched on. Without a view nothing is registered at
// all.
void HomeViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    // Clears whatever text the layout carries, so no placeholder count shows before a real one is
    // set.
    SetText(view->UserCount, "");
    Instance.Set(this);
    // The same object under its IHomeScreenNavigation interface, for callers that know the
    // connection layer but not this class.
    connection::ConnectionRegistry::HomeScreen.Set(this);
    if (breadcrumbs_) breadcrumbs_->Add(*view);

    if (languageChanged_)
        languageChanged_->AddListener(base::MakeHandle(this),
                                      [this](const framework::Language&) { ApplyLabels(); });
    // The listener above covers later language changes; this call writes the labels for the
    // current language.
    ApplyLabels();
    if (userVariablesUpdate_)
        userVariablesUpdate_->AddListener(this, &HomeViewMediator::OnUserVariablesUpdate);
    UpdateInfo();
    if (roomsUpdated_) roomsUpdated_->AddListener(this, &HomeViewMediator::OnSmartFoxRoomsUpdated);
    // Rooms the service already holds get their cards at once instead of after the next update.
    // The same salons may come again through the signal, which the handler tolerates.
    if (rooms_) OnSmartFoxRoomsUpdated(rooms_->Rooms());
    // A failed subscription brings no room to show, so the overlay is taken down here instead of
    // staying until the watchdog fires.
    if (roomSubscribeFailed_)
        roomSubscribeFailed_->AddListener(base::MakeHandle(this), [this] { HideBusy(); });
    if (pickGameType_) pickGameType_->AddListener(this, &HomeViewMediator::OnPickGameType);
    if (viewDestroyed_) viewDestroyed_->AddListener(this, &HomeViewMediator::OnViewDestroyed);
    // The overlay hidden by whoever got the answer (the leaderboard hides it itself): the
    // watchdog is done, and must not hide the overlay of a later request before its time.
    if (viewDisabled_)
        viewDisabled_->AddListener(base::MakeHandle(this), [this](const framework::ViewRef& v) {
            // The signal reports views of other types too; the cast gives null for those and the
            // timer keeps running.
            if (dynamic_cast<const framework::LoadingView*>(v.Get())) busyWatchdog_.Kill();
        });

    ShowPage(Page::GameType);
    HookButtons();
    if (auto* tweens = Tweens()) {
        if (auto* badge = view->discount.Get())
            tween::Rotate(*tweens, badge->Rect(), -35, 2)
                .SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
        // The callback uses this, so it first tests a copy of the view handle; OnRemove also kills
        // the timer.
        chipAnimation_ = tweens->Delay(View, kChipAnimationDelay, [h = View, this] {
            if (h) TQAnimation();
        });
    }
    // The answer may be null, in which case there is nothing to wait for. The promise is tied to a
    // handle on this mediator, as the reply can come much later.
    if (fortuneWheel_)
        if (auto answer = fortuneWheel_->Ask(false))
            answer->Then(base::MakeHandle(this),
                         [this](const std::string& time, const std::string& localTime,
                                std::int64_t bonus, bool extraRollUsed) {
                             OnFortuneWheelResponse(time, localTime, bonus, extraRollUsed);
                         });
    // Only a guest is offered the sign-up button.
    Show(view->SignupButton, SOManager::isGuest);
    if (smartFox_) {
        auto me = smartFox_->Me();
        // Process-wide switch, set anew at each registration: logging is on for a user with
        // privilege id 3 and off for others, also when there is no user yet.
        LoggingComponent::active = me && me->PrivilegeId() == 3;
    }
    Show(view->AdminVeskButton, false);
    // The sign-in asked for a member form: the guest login only made it possible to talk to the
    // server.
    if (views_) signin::OpenSigninFormsForHome(*views_, nullptr);
    if (auto* settings = view->SettingsButton.Get())
        if (auto* caption = settings->Object()->FindInChildren<Text>(true))
            caption->SetText(T("Ayarlar"));
    ContinueGame();
    ParkRadio();
    // The sign-in screen stopped the player, so this switches a remembered radio on again.
    if (auto* store = framework::Platform::Current().preferences;
        store && store->GetInt(RadioToggle::kPreference, 0) == 1)
        OnRadioButtonClicked();
}

// Fetches the shared radio panel, created if need be, and moves its container far out to the left.
// It is moved, not deactivated, and radio_ keeps a handle to it, or an empty one when there is no
// panel.
void HomeViewMediator::ParkRadio() {
    if (!views_) return;
    auto* radio = views_->Get<RadioView>(true);
    radio_ = radio ? base::MakeHandle(radio) : base::Handle<RadioView>();
    if (auto* container = radio ? radio->Container.Get() : nullptr)
        container->SetAnchoredPosition(kRadioParked);
}

// Serves both a click and the start-up restore in OnRegister, so a restore also plays the click
// sound. Without a player neither the sound nor the stored choice is touched.
void HomeViewMediator::OnRadioButtonClicked() {
    if (!SOManager::Player) return;
    Click();
    RadioToggle::Toggle();
    // Read after Toggle, so the button shows the player's actual state, not the one that was asked
    // for.
    UpdateRadioButton(SOManager::PlayerIsAudioPlaying);
    // Switching off also closes the details; switching on leaves them as they are.
    if (!SOManager::PlayerIsAudioPlaying)
        if (auto* view = View.Get()) Show(view->RadioDetails, false);
}

void HomeViewMediator::UpdateRadioButton(bool enabled) {
    auto* view = View.Get();
    auto* button = view ? view->RadioButton.Get() : nullptr;
    const char* sprite = RadioToggle::SpriteFor(enabled);
    // Without a sprite for this state the button keeps the image it has.
    if (!button || !sprite) return;
    auto* icon = button->Object()->FindChild("Icon");
    // A button with a child named "Icon" has its picture there; otherwise the button's own image
    // is the picture.
    auto* image = icon ? icon->Find<engine::Image>() : button->Object()->Find<engine::Image>();
    if (image) image->SetSpriteByName(sprite);
}

// Runs the counterpart of OnRegister. The services can outlive this mediator, so a listener or
// timer left behind would call into a destroyed object.
void HomeViewMediator::OnRemove() {
    // Holds the seven signals OnRegister subscribes to; playNow_, disconnect_, showAlert_ and
    // playAudio_ are only dispatched from here and need no entry.
    for (inject::SignalBase* s : std::initializer_list<inject::SignalBase*>{
             languageChanged_.get(), userVariablesUpdate_.get(), roomsUpdated_.get(),
             roomSubscribeFailed_.get(), pickGameType_.get(), viewDestroyed_.get(),
             viewDisabled_.get()})
        if (s) s->RemoveAllListeners(this);
    StopRoomsRoutine();
    busyWatchdog_.Kill();
    chipAnimation_.Kill();
    coverTimer_.Kill();
    // Withdraws the callback from a picture that may still be loading.
    if (picture_) picture_->Remove(pictureToken_);
    Instance.Clear(this);
    connection::ConnectionRegistry::HomeScreen.Clear(this);
    if (breadcrumbs_)
        if (auto* view = View.Get()) breadcrumbs_->Pop(view);
}

// Coming back to the home screen closes the views that belong to a room, then polls the room list
// afresh. The radio image is renewed too, as the player may have been switched elsewhere
// meanwhile.
void HomeViewMediator::OnEnabled() {
    if (views_)
        for (const char* name : {"RoomUserListView", "InviteRequestView", "PrivateChatView"})
            // One destroy takes every instance of the type.
            if (const auto* type = engine::ComponentRegistry::Global().Find(name))
                views_->Destroy(type->type);
    StartRoomsRoutine();
    UpdateRadioButton(SOManager::PlayerIsAudioPlaying);
}

void HomeViewMediator::OnDisabled() {
    StopRoomsRoutine();
}

// Stops a running routine first, so that enabling twice does not double the requests.
void HomeViewMediator::StartRoomsRoutine() {
    StopRoomsRoutine();
    if (auto* view = View.Get()) requestRoomsRoutine_ = view->StartRoutine(RequestRooms(View));
}

void HomeViewMediator::StopRoomsRoutine() {
    if (auto* view = View.Get(); view && requestRoomsRoutine_.Running())
        view->StopRoutine(requestRoomsRoutine_);
    // Reset even when the view is already gone and there was nothing left to stop it on.
    requestRoomsRoutine_ = {};
}

// The handle is taken by value so that it lives in the coroutine's own frame; it is tested again
// after each wait and ends the loop once the view is gone.
engine::Routine HomeViewMediator::RequestRooms(base::Handle<HomeView> view) {
    // One request now and one every period of game time, for as long as the screen is enabled.
    while (view) {
        if (rooms_) rooms_->RequestRooms();
        co_await engine::WaitSeconds(kRoomsPeriod);
    }
}

// Shows one page and hides the other two. page_ is also what the back button and the help button
// go by, so pages must be switched through here.
void HomeViewMediator::ShowPage(Page page) {
    auto* view = View.Get();
    if (!view) return;
    page_ = page;
    Show(view->GameTypeButtonContainer, page == Page::GameType);
    Show(view->DuelloTypeButtonContainer, page == Page::DuelloType);
    Show(view->LobyTypeContainer, page == Page::Saloon);
    Show(view->OurGamesButton, page == Page::GameType);
    // The duel page leaves the user count as it was: coming from the game types it stays visible,
    // while the salon page hides it.
    if (page != Page::DuelloType) Show(view->UserCount, page == Page::GameType);
}

void HomeViewMediator::ApplyLabels() {
    auto* view = View.Get();
    if (!view) return;
    SetText(view->PlayNowButtonText, T("Hemen Oyna"));
    SetText(view->BuyButtonText, T("MAĞAZA"));
    SetText(view->SignupButtonText, T("Üye Ol"));
}

// Meant to run once per view: the listeners are added, not replaced, so a second call would send
// each request twice.
void HomeViewMediator::HookButtons() {
    auto* view = View.Get();
    if (!view) return;
    OnClick(view->SaloonButton, [this] { PickGameType(kSalonId); });
    OnClick(view->SaloonButtonPlayNow, [this] {
        // Set before the request goes out; OnPickGameType reads and clears it when the answer
        // comes, and then starts play instead of opening the salon page.
        ButtonPlayNowClicked = true;
        PickGameType(kSalonId);
    });
    OnClick(view->DuelloButton, [this] {
        // With the play-now flag set, the click spends it and asks for any duel, skipping the page
        // of duel types.
        if (ButtonPlayNowClicked) {
            ButtonPlayNowClicked = false;
            DuelloType(-1);
        } else {
            ShowPage(Page::DuelloType);
        }
        Click();
    });
    OnClick(view->DuelloButtonPlayNow, [this] {
        // As the duel button with the play-now flag: the flag is spent at once on duel play now.
        DuelloType(-1);
        Click();
    });
    // The button's position is its index into kDuelloIds, so the order in the layout decides the
    // type: the first button sends 6, the fourth 9.
    for (std::size_t i = 0; i < view->DuelloButtonType.size(); ++i)
        OnClick(view->DuelloButtonType[i], [this, i] {
            DuelloType(static_cast<int>(i));
            Click();
        });
    OnClick(view->DisconnectButton, [this] { OnDisconnectButtonClicked(); });
    OnClick(view->RadioButton, [this] { OnRadioButtonClicked(); });
    OnClick(view->OurGamesButton, [this] { ViewNamed("OurGamesView", true); });
    OnClick(view->SettingsButton, [this] {
        CarouselOff();
        ViewNamed("SettingsView", true);
        Click();
    });
    OnClick(view->LeaderboardButton, [this] {
        CarouselOff();
        // The overlay covers the wait for the server; the view opens with the answer, not with the
        // click.
        ShowBusy();
        SendExtension(SmartFoxExtensionCommands::GetBestUsers);
        Click();
    });
    OnClick(view->FriendsButton, [this] {
        CarouselOff();
        ViewNamed("FriendsView", true);
        Click();
    });
    OnClick(view->BuyButton, [this] {
        CarouselOff();
        SOManager::setPurchhase("", "");
        ViewNamed("PurchaseView", true);
        Click();
    });
    OnClick(view->BuyButtonDiamond, [this] {
        CarouselOff();
        // The gem tab is chosen before the view opens; the plain buy button above names no tab.
        SOManager::setPurchhase("", "", SOManager::TarvelinPurchaseTab::Gem);
        ViewNamed("PurchaseView", true);
        Click();
    });
    OnClick(view->BuyGoldVipButton, [this] {
        CarouselOff();
        ViewNamed("BuyGoldVipView", true);
        Click();
    });
    OnClick(view->PlayNowButton, [this] {
        // The salon page's play now: only once the carousel shows a card.
        auto* view = View.Get();
        auto* carousel = view ? view->LobbyContainer.Get() : nullptr;
        // Without an active carousel the click is dropped, sound included.
        if (!carousel || !carousel->GetActive()) return;
        PlayNowRequest();
        Click();
    });
    OnClick(view->ReportButton, [this] {
        CarouselOff();
        ViewNamed("ReportView", true);
        Click();
    });
    OnClick(view->HelpButton, [this] {
        CarouselOff();
        // The rules depend on the page the user is on at the moment of the click, hence page_ is
        // read here and not when the button is hooked.
        if (views_)
            if (auto* rules = views_->Create<HowToView>())
                rules->IsDuello = page_ == Page::DuelloType;
        Click();
    });
    OnClick(view->PrizeButton, [this] {
        CarouselOff();
        ShowBusy();
        SendExtension(SmartFoxExtensionCommands::BonusInformation);
        Click();
    });
    OnClick(view->SignupButton, [this] { ViewNamed("TarvelinSignupView", true); });
    OnClick(view->AdminVeskButton, [this] {
        if (rooms_) rooms_->SubscribeRoom("adminVesk");
    });
    OnClick(view->ChatButton, [this] {
        CarouselOff();
        if (auto* v = View.Get())
            connection::IGlobalChatPanel::OpenFrom(ViewNamed("ChatPanelView", true), v->BadgeChat);
        Click();
    });
#ifndef NDEBUG
    // A development aid only: the server moves the user's level on.
    OnClick(view->TestButton, [this] {
        auto params = SFSObject::NewInstance();
        params->PutUtfString("type", "updateLevel");
        SendExtension(SmartFoxExtensionCommands::DebugCommand, params);
    });
#else
    Show(view->TestButton, false);
#endif
}

// Sends the choice and returns; the page does not change until OnPickGameType gets the answer.
void HomeViewMediator::PickGameType(std::int32_t type) {
    ShowBusy();
    auto params = SFSObject::NewInstance();
    params->PutInt("gt", type);
    SendExtension(SmartFoxExtensionCommands::PickGameType, params);
    Click();
}

// Plays no click sound, unlike PickGameType, so each button that calls it does so itself.
void HomeViewMediator::DuelloType(int index) {
    // An index outside the table means play now: 1 gives 7, while -1 or 4 gives 100. Testing for
    // negatives first keeps -1 from being used as an index.
    const std::int32_t type = index >= 0 && index < static_cast<int>(std::size(kDuelloIds))
                                  ? kDuelloIds[index]
                                  : kDuelloPlayNowId;
    ShowBusy();
    auto params = SFSObject::NewInstance();
    params->PutInt("gt", type);
    SendExtension(SmartFoxExtensionCommands::PickGameType, params);
}

// Doubles as a back button: from the duel or salon page it returns to the game types, and only
// from there does it log out.
void HomeViewMediator::OnDisconnectButtonClicked() {
    Click();
    if (page_ != Page::GameType) {
        ShowPage(Page::GameType);
        return;
    }
    // The stored id is removed and saved before the disconnect is dispatched, so it is already
    // gone when the listeners run.
    if (persistence_) {
        persistence_->DeleteKey("appleUserId");
        persistence_->Save();
    }
    ShowBusy();
    if (disconnect_) disconnect_->Dispatch();
}

// The answer to a game-type request. A pending room comes first, then play now, and what is left
// is the salon page.
void HomeViewMediator::OnPickGameType(std::int32_t type) {
    // Needs both a room name and a slot other than 0; next() then takes over and the page stays as
    // it is.
    if (!SOManager::nextRoomName.empty() && SOManager::nextRoomSlot != 0) {
        SOManager::next();
        return;
    }
    // Duel types have no list to choose from, so 7 goes straight on to play now. Type 5 does so
    // only with the flag set; otherwise it opens the salon page. The flag is cleared so that it
    // counts for one answer.
    if (type != kSalonId || ButtonPlayNowClicked) {
        ButtonPlayNowClicked = false;
        PlayNowRequest();
        return;
    }
    ShowPage(Page::Saloon);
    if (auto* view = View.Get())
        if (auto* carousel = view->LobbyContainer.Get()) carousel->Animate();
    HideBusy();
    // Comes last, once the page is up and the overlay is down, so nothing in this method can hide
    // an overlay raised from there.
    SOManager::next();
}

// Sets homePlayNow before sending, so the flag is in place whenever the answer arrives. The new
// overlay also restarts the watchdog for this second request.
void HomeViewMediator::PlayNowRequest() {
    SOManager::homePlayNow = true;
    auto params = SFSObject::NewInstance();
    params->PutBool("n", true);
    SendExtension(SmartFoxExtensionCommands::PlayNowRequest, params);
    ShowBusy();
}

void HomeViewMediator::PlayNowOnRoom() {
    // Passing false looks for a room view that is already there and creates none. View and current
    // room are both checked before anything is hidden, so the user is not left without a screen.
    auto* room = ViewNamed("RoomView", false);
    auto current = rooms_ ? rooms_->CurrentRoom() : nullptr;
    if (!room || !current) return;
    room->Object()->SetActive(false);
    if (playNow_) playNow_->Dispatch(current->Name());
}

void HomeViewMediator::DestroyFortuneWheel() {
    if (storeViews_) storeViews_->DestroyFortuneWheel();
}

void HomeViewMediator::JoinGame(const gameserver::RoomPtr& room, std::int32_t slot) {
    // The room service sends nothing for a room that is no table or while the user sits at one;
    // the overlay then would wait for an answer that never comes.
    if (rooms_ && room && room->IsGame() && !rooms_->CurrentGame()) {
        ShowBusy();
        rooms_->JoinGame(room, slot);
    }
    Click();
}

void HomeViewMediator::RoomCloseSpectator() {
    auto alert = std::make_shared<framework::AlertVO>();
    alert->Text = T("Bu masa izleyicilere kapalıdır.");
    alert->Buttons = std::vector<framework::AlertButtonVO>{
        {framework::AlertButtonVO::AlertButtonColor::Red, T("TAMAM"), {}}};
    if (showAlert_) showAlert_->Dispatch(alert);
}

// Adds a card for each salon not seen before. Updates come with every poll, so lobbies_ remembers
// the names that have a card; cards already there are neither refreshed nor removed here.
void HomeViewMediator::OnSmartFoxRoomsUpdated(const std::vector<connection::RoomVOPtr>& salons) {
    auto* view = View.Get();
    if (!view) return;
    for (const auto& salon : salons) {
        if (!salon) continue;
        // This room gets no card; its head count goes to the admin label instead.
        if (salon->Name == "adminVesk") {
            SetText(view->AdminVeskUserCount, std::to_string(salon->UserCount));
            continue;
        }
        if (salon->Name == "lobby" || lobbies_.contains(salon->Name)) continue;
        auto* templates = view->LobbyItemTemplates.Get();
        auto* container = view->LobbyContainer.Get();
        auto* templ = templates ? templates->GetByName(salon->Name) : nullptr;
        // A salon without a template is not recorded in lobbies_, so it is tried again at the next
        // update.
        if (!templ || !container) continue;
        if (auto* card = container->AddCard(*templ, salon))
            lobbies_[salon->Name] = base::MakeHandle(card);
    }
}

void HomeViewMediator::OnViewDestroyed(const framework::ViewRef& destroyed) {
    auto* view = destroyed.Get();
    if (!view) return;
    // typeid on the reference gives the view's actual class, not engine::View, which is what the
    // registry entries are compared with.
    const std::type_index type = typeid(*view);
    for (auto name : kCarouselBlockers)
        if (const auto* t = engine::ComponentRegistry::Global().Find(name); t && t->type == type) {
            // The counterpart of CarouselOff in the button handlers. A new panel opened with
            // CarouselOff must also be listed in kCarouselBlockers, or closing it leaves the
            // carousel locked.
            SetCarouselInteractable(true);
            return;
        }
}

void HomeViewMediator::CarouselOff() {
    SetCarouselInteractable(false);
}

void HomeViewMediator::SetCarouselInteractable(bool interactable) {
    if (auto* view = View.Get())
        if (auto* carousel = view->LobbyContainer.Get()) carousel->Interactable = interactable;
}

void HomeViewMediator::SendExtension(const char* command, gameserver::SFSObjectPtr params) {
    if (!smartFox_) return;
    // Commands without arguments still send an object, an empty one, so a request is not built on
    // a null pointer.
    if (!params) params = SFSObject::NewInstance();
    smartFox_->Send(gameserver::ExtensionRequest{command, std::move(params), nullptr},
                    connection::SmartFoxQueueType::NONE);
}

// Each call starts the full wait again: with requests at 0 and 10 seconds the overlay goes at 25,
// not at 15. Without a tween manager there is no watchdog, and the overlay waits for an answer.
void HomeViewMediator::ShowBusy() {
    if (views_) views_->Get<framework::LoadingView>(true);
    // The old deadline belongs to an earlier request and would cut this one short.
    busyWatchdog_.Kill();
    if (auto* tweens = Tweens())
        busyWatchdog_ = tweens->Delay(View, kBusyWatchdog, [h = View, this] {
            if (h) HideBusy();
        });
}

void HomeViewMediator::HideBusy() {
    // Killed first, so that a timer from this request cannot hide the overlay of the next one.
    busyWatchdog_.Kill();
    if (views_) views_->Destroy<framework::LoadingView>();
}

void HomeViewMediator::Click() const {
    if (playAudio_) playAudio_->Dispatch(framework::Sounds::ClickClip(), 1.0f);
}

std::string HomeViewMediator::T(const std::string& text) const {
    // The Turkish text is itself the lookup key, so without a service the user sees that text.
    return LocalizationService ? LocalizationService->_(text) : text;
}

void HomeViewMediator::OpenProfile(const gameserver::UserPtr& user) {
    if (user && neighbours_) neighbours_->OpenProfile(user, false);
}

// Returns null when the view does not exist and is not created, so a caller that uses the result
// must check it, as PlayNowOnRoom does.
engine::View* HomeViewMediator::ViewNamed(std::string_view name, bool create) const {
    return framework::ViewNamed(views_.get(), name, create);
}

// Looked up at each call and not kept; it can be null, and the callers then go without the
// animation or the timer.
tween::TweenManager* HomeViewMediator::Tweens() const {
    return framework::Platform::Current().tweens;
}

}  // namespace kolvar::lobby
