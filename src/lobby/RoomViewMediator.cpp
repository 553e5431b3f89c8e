/*
 * Runs the salon screen from opening to closing. OnRegister gives the table list its services,
 * subscribes to the server signals, then fills the list, the chat and the captions; OnEnabled
 * attaches the radio and the user list whenever the screen shows. Tables are held both in a map by
 * room id and as list rows, and the two must change together. Leaving goes through the server: the
 * back button asks to unsubscribe and shows a loading view, and the answering signal, or the
 * player's own exit from the salon room, calls Close. OnRemove undoes the subscriptions, timers
 * and side views.
 */
#include "lobby/RoomViewMediator.h"

#include "connection/IGlobalChatPanel.h"
#include "connection/UserHelper.h"
#include "framework/AlertView.h"
#include "framework/Platform.h"
#include "framework/RadioToggle.h"
#include "framework/SOManager.h"
#include "framework/ViewsByName.h"
#include "lobby/RoomListViewItem.h"
#include "platform/base/Log.h"
#include "platform/engine/ui/ComponentRegistry.h"

namespace kolvar::lobby {

using framework::SOManager;

namespace {

// A button the layout does not bind is skipped, so callers need no test of their own.
template <typename F>
void OnClick(const base::Handle<engine::Button>& button, F&& f) {
    if (auto* b = button.Get()) b->onClick.AddListener(std::forward<F>(f));
}
void SetText(const base::Handle<engine::Text>& text, const std::string& value) {
    if (auto* t = text.Get()) t->SetText(value);
}

// The unread private-message count of the "nc" variable; none when it cannot be read.
std::optional<std::string> UnreadCount(const gameserver::UserPtr& me) {
    auto counts = connection::UserHelper::Notifications(me);
    if (!counts || !counts->ContainsKey("umc")) return std::nullopt;
    // The count may come as a number or as text, and reading it needs the getter of its own type;
    // 7 and "7" both give "7". A null or another type counts as unreadable.
    switch (counts->GetType("umc").value_or(gameserver::SFSDataType::Null)) {
        case gameserver::SFSDataType::Int:
            return std::to_string(counts->GetInt("umc"));
        case gameserver::SFSDataType::UtfString:
            return counts->GetUtfString("umc");
        default:
            return std::nullopt;
    }
}

}  // namespace

// Root passes whatever its number. For the others the level is the privilege less 3, not below 0:
// privilege 4 gives 1 and sees no button, 5 gives 2 and does.
bool RoomViewMediator::SeesAdminButton(std::int16_t privilegeId) {
    const bool root = privilegeId == connection::UserHelper::kRootPrivilege;
    const int operatorLevel = std::max(0, privilegeId - 3);
    return root || operatorLevel > 1;
}

void RoomViewMediator::Inject(inject::Injector& in) {
    breadcrumbs_ = in.Get<framework::IBreadcrumbsService>();
    views_ = in.Get<framework::IViewManagerService>();
    smartFox_ = in.Get<connection::ISmartFoxService>();
    rooms_ = in.Get<connection::IRoomService>();
    pictures_ = in.Get<connection::IProfilePictureService>();
    localization_ = in.Get<framework::ILocalizationService>();
    playAudio_ = in.Get<framework::PlayAudioSignal>();
    requestCreateGame_ = in.Get<table::RequestCreateGameSignal>();
    playNow_ = in.Get<PlayNowSignal>();
    roomAdd_ = in.Get<connection::SmartFoxRoomAddSignal>();
    roomRemove_ = in.Get<connection::SmartFoxRoomRemoveSignal>();
    roomVariables_ = in.Get<connection::SmartFoxRoomVariablesUpdateSignal>();
    userExitRoom_ = in.Get<connection::SmartFoxUserExitRoomSignal>();
    roomJoinError_ = in.Get<connection::SmartFoxRoomJoinErrorSignal>();
    groupUnsubscribe_ = in.Get<connection::SmartFoxRoomGroupUnsubscribeSignal>();
    userVariables_ = in.Get<connection::SmartFoxUserVariablesUpdateSignal>();
    userEnterRoom_ = in.Get<connection::SmartFoxUserEnterRoomSignal>();
    publicMessage_ = in.Get<connection::SmartFoxPublicMessageSignal>();
    systemMessage_ = in.Get<framework::SystemMessageSignal>();
    systemMessageToChat_ = in.Get<framework::SystemMessageToChatSignal>();
    showAlert_ = in.Get<framework::ShowAlertSignal>();
    chat_ = in.Get<connection::IChatService>();
    showChatResult_ = in.Get<connection::ShowChatResultMessageSignal>();
}

void RoomViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    RoomListViewItem::lastItemIndex = 0;
    // The list needs these before UpdateRooms below adds the first tables.
    if (auto* list = view->STScroll.Get()) {
        list->SmartFox = smartFox_;
        list->Pictures = pictures_;
        list->Localization = localization_;
    }

    const auto self = base::MakeHandle(this);
    // The table list.
    if (roomAdd_)
        roomAdd_->AddListener(self, [this](const gameserver::RoomPtr& room,
                                           const connection::EventPtr&) { OnRoomAdded(room); });
    if (roomRemove_)
        roomRemove_->AddListener(
            self, [this](const gameserver::RoomPtr& room, const connection::EventPtr&) {
                OnRoomRemoved(room);
            });
    // The salon chat and the system messages.
    if (publicMessage_)
        publicMessage_->AddListener(
            self, [this](const gameserver::RoomPtr& room, const gameserver::UserPtr& sender,
                         const std::string& message, const connection::EventPtr& event) {
                OnPublicMessage(room, sender, message, event);
            });
    if (userEnterRoom_)
        userEnterRoom_->AddListener(
            self, [this](const gameserver::RoomPtr& room, const gameserver::UserPtr& user,
                         const connection::EventPtr&) { OnUserEnterRoom(room, user); });
    if (systemMessageToChat_)
        systemMessageToChat_->AddListener(self, [this](const std::string& text) {
            // No user stands behind a system line, hence the null sender and the translated name
            // in its place.
            AddChatLine(nullptr, T("Sistem"), text, kSystemColour, kSystemColour);
        });
    if (systemMessage_)
        systemMessage_->AddListener(self, [this](const std::string&) { CollapseChat(true); });
    if (userExitRoom_)
        userExitRoom_->AddListener(
            self, [this](const gameserver::RoomPtr& room, const gameserver::UserPtr& user,
                         const connection::EventPtr&) { OnUserExitRoom(room, user); });
    // The join failed and the player stays on this screen, so the loading view has to come off.
    if (roomJoinError_)
        roomJoinError_->AddListener(self, [this](std::int16_t, const std::string&,
                                                 const connection::EventPtr&) { HideBusy(); });
    if (groupUnsubscribe_)
        groupUnsubscribe_->AddListener(
            self, [this](const std::string& group, const connection::EventPtr&) {
                OnGroupUnsubscribed(group);
            });
    if (userVariables_)
        userVariables_->AddListener(
            self, [this](const gameserver::UserPtr& user, const connection::Names&,
                         const connection::EventPtr&) {
                // Other users' variables change too; only the player's own carry the unread count
                // shown here.
                if (smartFox_ && smartFox_->IsItMe(user)) UpdateBadge();
            });
    // The signal reports changes only, so the count already present is read once here.
    UpdateBadge();

    if (roomVariables_)
        roomVariables_->AddListener(
            self, [this](const gameserver::RoomPtr& room, const connection::Names&,
                         const connection::EventPtr&) { OnRoomVariablesUpdate(room); });
    // Paired with the Pop in OnRemove.
    if (breadcrumbs_) breadcrumbs_->Add(*view);
    OnClick(view->BackButton, [this] { OnBack(); });

    // A salon the salon list does not name yet is titled by its group.
    SetText(view->TitleText, view->Room ? view->Room->Title : view->GroupName);
    // Takes off a loading view that may still be up from before this screen opened.
    HideBusy();
    UpdateRooms();
    SetUpChat();
    HookButtons();
    ApplyCaptions();

    const auto me = smartFox_ ? smartFox_->Me() : nullptr;
    // Hidden as well while the player's own user is not known.
    if (auto* admin = view->AdminButton.Get())
        admin->Object()->SetActive(me && SeesAdminButton(me->PrivilegeId()));
    OnClick(view->AdminButton, [this] {
        Click();
        ViewNamed("AdminView", true);
    });
}

// Each signal OnRegister listens to has to be in this list; a new subscription there needs its
// entry here. Signals that were not injected are null and skipped.
void RoomViewMediator::OnRemove() {
    for (inject::SignalBase* s : std::initializer_list<inject::SignalBase*>{
             roomAdd_.get(), roomRemove_.get(), roomVariables_.get(), userExitRoom_.get(),
             roomJoinError_.get(), groupUnsubscribe_.get(), userVariables_.get(),
             userEnterRoom_.get(), publicMessage_.get(), systemMessage_.get(),
             systemMessageToChat_.get()})
        if (s) s->RemoveAllListeners(this);
    // The watchdog's callback uses this mediator, so it must not outlive it.
    busyWatchdog_.Kill();
    scrollAgain_.Kill();
    if (breadcrumbs_)
        if (auto* view = View.Get()) breadcrumbs_->Pop(view);
    // These views are separate from the screen's own view and are destroyed by name. The user list
    // may be one OnEnabled placed in this screen.
    for (const char* name : {"RoomUserListView", "PrivateChatView", "InviteRequestView"})
        DestroyNamed(name);
    if (chat_) chat_->ClearChats();
    DestroyNamed("RadioView");
}

// Finds the radio and the user list, or creates them when they do not exist, so showing the screen
// again does not double them.
void RoomViewMediator::OnEnabled() {
    auto* view = View.Get();
    if (!view) return;
    if (auto* radio = ViewNamed("RadioView", true)) {
        radio_ = base::MakeHandle(radio);
        radio->Object()->Rect().SetAnchoredPosition({kRadioAsideX, kRadioAsideY});
    }
    // After radio_ is set: without it SetRadioIcon leaves the button as it is.
    SetRadioIcon();
    auto* container = view->UserListContainer.Get();
    // A layout that lacks the container or has it switched off gets no user list.
    if (!container || !container->Object().ActiveSelf()) return;
    // The table screen borrows the salon's user list while it is shown. When this screen shows
    // again because that screen is being destroyed, the list still under it goes with it: a new
    // one takes its place.
    auto* users = ViewNamed("RoomUserListView", true);
    if (users && users->Object()->IsDestroying()) users = CreateNamed("RoomUserListView");
    if (users) users->Object()->SetParent(&container->Object(), false);
    ScrollChatToEnd();
}

// Adds the group's game rooms that are not listed yet; it never removes. In a group with the
// salon's own room and games 12 and 15, where 12 is already listed, only 15 gets a row.
void RoomViewMediator::UpdateRooms() {
    auto* view = View.Get();
    auto* list = view ? view->STScroll.Get() : nullptr;
    auto client = smartFox_ ? smartFox_->ClientPtr() : nullptr;
    if (!list || !client) return;
    const std::string& salon = view->SalonName();
    if (salon.empty()) return;
    for (const auto& room : client->GetRoomListFromGroup(salon)) {
        // The salon's own room is in the same group and bears its name, so it is left out along
        // with the rooms that are not games. The id test keeps a table from getting a second row.
        if (!room || room->Name() == salon || !room->IsGame() || _rooms.count(room->Id())) continue;
        _rooms.emplace(room->Id(), room);
        // The row's key is the id as text; OnRoomRemoved has to build the same key to find the
        // row.
        list->Add({std::to_string(room->Id()), room});
    }
    list->Refresh();
}

// The new room is not looked at: the whole group is read again, so the filters stay in one place
// and a room of another salon adds no row.
void RoomViewMediator::OnRoomAdded(const gameserver::RoomPtr&) {
    UpdateRooms();
}

// Tables of other salons are not in the map and end here. Map and row go together, else a later
// room with the same id would be skipped as already listed.
void RoomViewMediator::OnRoomRemoved(const gameserver::RoomPtr& room) {
    if (!room) return;
    auto it = _rooms.find(room->Id());
    if (it == _rooms.end()) return;
    _rooms.erase(it);
    if (auto* view = View.Get())
        if (auto* list = view->STScroll.Get()) {
            list->Remove(std::to_string(room->Id()));
            list->SeatsChanged();
        }
}

// Redraws just the rows that show this table, without a full refresh of the list. The seat change
// is passed on only for tables of this salon.
void RoomViewMediator::OnRoomVariablesUpdate(const gameserver::RoomPtr& room) {
    auto* view = View.Get();
    auto* list = view ? view->STScroll.Get() : nullptr;
    if (!list || !room) return;
    if (_rooms.count(room->Id())) list->SeatsChanged();
    for (const auto& h : list->usedItems) {
        // The cast gives null for a handle whose row is gone as well as for another kind of row,
        // so one test covers both.
        auto* row = dynamic_cast<RoomListViewItem*>(h.Get());
        if (!row || !row->Table() || row->Table()->Id() != room->Id()) continue;
        // Rows log their own faults and go on with what they can read.
        row->UpdateData(row->data);
    }
}

// Only the player's own exit from the salon's room closes the screen. Leaving a table is an exit
// from a room with another name and has no effect here.
void RoomViewMediator::OnUserExitRoom(const gameserver::RoomPtr& room,
                                      const gameserver::UserPtr& user) {
    auto* view = View.Get();
    if (!view || !room || room->Name() != view->SalonName()) return;
    if (smartFox_ && smartFox_->IsItMe(user)) Close();
}

// The usual end of OnBack: the server confirms the unsubscription and the screen closes. Other
// groups' names are ignored.
void RoomViewMediator::OnGroupUnsubscribed(const std::string& group) {
    auto* view = View.Get();
    if (view && group == view->SalonName()) Close();
}

// Leaving can bring both the exit and the unsubscription signal. The flag is set before anything
// is destroyed, so the second call returns at once, even one made during the destruction.
void RoomViewMediator::Close() {
    if (closing_) return;
    closing_ = true;
    HideBusy();
    if (auto* view = View.Get(); view && views_) views_->Destroy(*view);
}

// The badge shows for a readable count other than "0": "5" shows it with a 5, while "0" and no
// count hide it.
void RoomViewMediator::UpdateBadge() {
    auto* view = View.Get();
    auto* badge = view ? view->BadgeChat.Get() : nullptr;
    if (!badge) return;
    const auto count = UnreadCount(smartFox_ ? smartFox_->Me() : nullptr);
    if (auto* label = badge->FindInChildren<engine::Text>(true)) label->SetText(count.value_or(""));
    badge->SetActive(count && *count != "0");
}

// The Turkish text is both the key of the translation and the caption when there is no
// localization service.
void RoomViewMediator::ApplyCaptions() {
    auto* view = View.Get();
    if (!view) return;
    SetText(view->ChatTitleText, T("Salon Sohbeti"));
    SetText(view->NotificationsText, T("Uyarılar"));
    SetText(view->SendButtonText, T("Gönder"));
    SetText(view->CreateGameButtonText, T("Masa Aç"));
    SetText(view->PlayNowButtonText, T("Hemen Oyna"));
    SetText(view->PrivateChatButtonText, T("Özel Sohbet"));
    SetText(view->BuyButtonText, T("Satın AL"));
    SetText(view->ReportButtonText, T("Şikayet"));
    if (auto* input = view->ChatInput.Get())
        if (auto* placeholder = input->Placeholder())
            placeholder->SetText(T("Sohbet etmek için tıklayınız..."));
}

// The salon is asked for at the click, not when the button is hooked, so a click acts on the room
// the player is in at that moment.
void RoomViewMediator::HookButtons() {
    auto* view = View.Get();
    if (!view) return;
    OnClick(view->CreateGameButton, [this] {
        if (requestCreateGame_) requestCreateGame_->Dispatch(CurrentSalon());
        Click();
    });
    OnClick(view->PlayNowButton, [this] {
        if (playNow_) playNow_->Dispatch(CurrentSalon());
        Click();
    });
    OnClick(view->BuyButton, [this] {
        SOManager::setPurchhase("", "");
        ViewNamed("PurchaseView", true);
        Click();
    });
    OnClick(view->ReportButton, [this] {
        ViewNamed("ReportView", true);
        Click();
    });
    OnClick(view->RadioButton, [this] { OnRadio(); });
    OnClick(view->GeneralChatButton, [this] {
        if (auto* v = View.Get())
            connection::IGlobalChatPanel::OpenFrom(ViewNamed("ChatPanelView", true), v->BadgeChat);
        Click();
    });
}

// Does not close the screen itself. It covers it and asks the server to drop the salon's group;
// OnGroupUnsubscribed closes it on the answer, and the watchdog in ShowBusy uncovers it if none
// comes.
void RoomViewMediator::OnBack() {
    SOManager::nextReset();
    Click();
    ShowBusy();
    if (auto* view = View.Get(); view && rooms_) rooms_->UnsubscribeRoom(view->SalonName());
}

// Without the radio view or a player the press does nothing, not even the click sound. The icon is
// set after the toggle so that it shows the new state.
void RoomViewMediator::OnRadio() {
    if (!radio_ || !SOManager::Player) return;
    Click();
    framework::RadioToggle::Toggle();
    SetRadioIcon();
}

void RoomViewMediator::SetRadioIcon() {
    auto* view = View.Get();
    if (view && radio_) framework::RadioToggle::ShowIcon(view->RadioButton.Get());
}

void RoomViewMediator::ShowBusy() {
    if (views_) views_->Get<framework::LoadingView>(true);
    // A second call restarts the wait; the earlier timer would otherwise take the loading view off
    // too soon.
    busyWatchdog_.Kill();
    // The server may never answer the unsubscription; the screen must not stay covered.
    if (auto* tweens = framework::Platform::Current().tweens)
        busyWatchdog_ = tweens->Delay(View, kBusyWatchdog, [h = View, this] {
            // The view's handle is tested first, since the mediator must not be touched once its
            // view is gone.
            if (h) HideBusy();
        });
}

// Stops the timer along with the view, so an old watchdog cannot take off a loading view shown
// later. Also called when nothing is showing, as from OnRegister.
void RoomViewMediator::HideBusy() {
    busyWatchdog_.Kill();
    if (views_) views_->Destroy<framework::LoadingView>();
}

void RoomViewMediator::Click() const {
    if (playAudio_) playAudio_->Dispatch(framework::Sounds::ClickClip(), 1.0f);
}

std::string RoomViewMediator::T(const std::string& text) const {
    return localization_ ? localization_->_(text) : text;
}

// The room the player is in now, empty when there is none. SalonName of the view comes from the
// opener instead and does not follow the room service.
std::string RoomViewMediator::CurrentSalon() const {
    auto current = rooms_ ? rooms_->CurrentRoom() : nullptr;
    return current ? current->Name() : std::string();
}

engine::View* RoomViewMediator::ViewNamed(std::string_view name, bool create) const {
    return framework::ViewNamed(views_.get(), name, create);
}

// Makes a new view even when one of that name exists. OnEnabled relies on this, as ViewNamed would
// give it the one being destroyed. Null for a name that is not registered or without a view
// manager.
engine::View* RoomViewMediator::CreateNamed(std::string_view name) const {
    const auto* type = engine::ComponentRegistry::Global().Find(name);
    return type && views_ ? views_->Create(type->type) : nullptr;
}

void RoomViewMediator::DestroyNamed(std::string_view name) const {
    if (views_) framework::DestroyViewsByName(*views_, name);
}

}  // namespace kolvar::lobby
