/*
 * Runs the chat drawer of the table screen. OnRegister wires buttons and signals, builds the user
 * rows, hides the panel and selects the table tab; OnEnabled then scrolls and restacks the input
 * row when the drawer is shown. Incoming messages are filtered by room and end in AddLine, while
 * typed and quick messages meet in Send, which limits their rate. Typing is a mode held in
 * typing_: StartTyping raises the overlay and opens the field, and EndTyping undoes both, also on
 * a tab change, a system message or closing. Inject has to come before OnRegister.
 */
#include "chat/IngameChatPanelViewMediator.h"

#include <algorithm>
#include <array>
#include <vector>

#include "connection/UserHelper.h"
#include "connection/UserSettingsHelper.h"
#include "framework/ChatLine.h"
#include "framework/Widgets.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/services/TurkishCulture.h"

namespace kolvar::chat {

using connection::UserHelper;
using gameserver::RoomPtr;
using gameserver::UserPtr;
using table::widgets::OnClick;
using table::widgets::SetText;
using table::widgets::Show;

namespace {

using framework::N_;
// These texts are also translation keys and pass through s_.T before they are shown or sent.
// Position is meaning: entry i labels AutoButtonText[i] and is sent by AutoButton[i], so removing
// one from the middle shifts all that follow.
constexpr std::array<const char*, 10> kQuickMessages = {
    N_("Selamlar"),  N_("Bol Şanslar"), N_("Tebrikler"), N_("Teşekkürler"), N_("Seri Lütfen"),
    N_("El Nasıl?"), N_("?"),           N_("Görüşürüz"), N_("Günaydın"),    N_("İyi Akşamlar")};
constexpr double kScrollAgainSeconds = 0.2;
constexpr const char* kPlaceholder = N_("Mesajınızı giriniz...");

bool IsRobot(const UserPtr& user) {
    // The mark counts anywhere in the user name, not just at its end: "a_R7" is a robot. A null
    // user is not.
    return user && user->Name().find("_R") != std::string::npos;
}

// A root administrator who chose to stay out of sight.
bool IsHiddenRoot(const UserPtr& user) {
    if (!user || user->PrivilegeId() != UserHelper::kRootPrivilege) return false;
    connection::UserSettingsHelper settings(user);
    // A root whose settings are absent counts as visible; once there are settings, a value other
    // than 1 hides.
    return settings.Data && settings.Visible() != 1;
}

std::string NameOf(const UserPtr& user) {
    // A missing screen name becomes an empty string, and AddLine drops a line with an empty name.
    return UserHelper::ScreenName(user).value_or("");
}

// These overloads add handle types to the Show imported from table::widgets. An empty handle is
// passed over, so callers need not test the view's parts.
void Show(const Handle<engine::ScrollRect>& list, bool shown) {
    if (auto* l = list.Get()) l->Object()->SetActive(shown);
}
void Show(const Handle<engine::RectTransform>& rect, bool shown) {
    if (auto* r = rect.Get()) r->Object().SetActive(shown);
}
void Show(const Handle<engine::Text>& text, bool shown) {
    if (auto* t = text.Get()) t->Object()->SetActive(shown);
}
void Show(const Handle<engine::Canvas>& canvas, bool shown) {
    if (auto* c = canvas.Get()) c->Object()->SetActive(shown);
}
bool Shown(const Handle<engine::ScrollRect>& list) {
    // False for an empty handle, which makes Send fall back to the table when there is no salon
    // list.
    return list && list->Object()->ActiveSelf();
}

}  // namespace

void IngameChatPanelViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    closePanel_ = in.Get<table::CloseIngameChatPanelSignal>();
    publicMessage_ = in.Get<connection::SmartFoxPublicMessageSignal>();
    userEnter_ = in.Get<connection::SmartFoxUserEnterRoomSignal>();
    userExit_ = in.Get<connection::SmartFoxUserExitRoomSignal>();
    model_ = in.Get<table::IIngameModel>();
    showAlert_ = in.Get<framework::ShowAlertSignal>();
    systemMessage_ = in.Get<framework::SystemMessageSignal>();
    chat_ = in.Get<connection::IChatService>();
    showResult_ = in.Get<connection::ShowChatResultMessageSignal>();
}

std::string IngameChatPanelViewMediator::QuickMessage(size_t index) {
    // A layout may hold more buttons than there are messages; the surplus ones get an empty text
    // instead of a read past the array.
    return index < kQuickMessages.size() ? kQuickMessages[index] : "";
}

void IngameChatPanelViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    // OnEnabled returns at once until this is set, so enabling the view before registration has no
    // effect.
    registered_ = true;
    OnClick(view->CloseButton, [this] {
        // The overlay is a sibling of the panel, not a child, so hiding the panel would leave it
        // lying over the table. Typing therefore ends first.
        EndTyping();
        if (closePanel_) closePanel_->Dispatch();
        s_.Click();
    });
    OnClick(view->TabSwitcherGameChatButton, [this] { SelectTab(Tab::GameChat); });
    OnClick(view->TabSwitcherRoomChatButton, [this] { SelectTab(Tab::RoomChat); });
    OnClick(view->TabSwitcherUserListButton, [this] { SelectTab(Tab::UserList); });
    OnClick(view->SendButton, [this] { Send(); });
    OnClick(view->ActivateButton, [this] { StartTyping(); });
    if (auto* toggle = view->HideChat.Get())
        toggle->onValueChanged.AddListener([this](bool on) { OnHideChatChanged(on); });
    if (auto* field = view->ChatInputField.Get()) {
        // The field accepts input just between StartTyping and EndTyping. A tap reaches
        // ActivateButton instead, so the overlay goes up together with the focus.
        field->SetInteractable(false);
        field->onSubmit.AddListener([this](const std::string&) {
            if (typing_) Send();
        });
    }

    Show(view->GameChatScroller, true);
    Show(view->GameChatSelected, true);
    Show(view->RoomChatScroller, false);
    Show(view->RoomChatSelected, false);

    // The overlay lies over the table screen, under the panel: a tap beside the panel ends typing
    // and nothing else (the drawer stays open; the table shell's backdrop and the board under it
    // get nothing). It sits just before the panel and sorts with the panel's canvas (see
    // StartTyping), so it covers whatever the panel covers and no more.
    if (auto* templ = view->OverlayTemplate.Get(); templ && view->Object()->Parent()) {
        auto* copy = view->Object()->GetScene().Copy(*templ, view->Object()->Parent());
        if (copy) {
            copy->SetActive(false);
            // The copy takes the panel's own index and moves the panel one place on: with the
            // panel at 3, the overlay becomes 3 and the panel 4.
            copy->SetSiblingIndex(view->Object()->SiblingIndex());
            copy->Add<engine::Canvas>()->SetOverrideSorting(true);
            if (auto* button = copy->Find<engine::Button>()) {
                overlay_ = base::MakeHandle(button);
                button->onClick.AddListener([this] { EndTyping(); });
            }
        }
    }

    if (publicMessage_)
        publicMessage_->AddListener(this, &IngameChatPanelViewMediator::OnPublicMessage);
    if (userEnter_) userEnter_->AddListener(this, &IngameChatPanelViewMediator::OnUserEnterRoom);
    if (userExit_) userExit_->AddListener(this, &IngameChatPanelViewMediator::OnUserExitRoom);
    if (systemMessage_)
        systemMessage_->AddListener(this, &IngameChatPanelViewMediator::OnSystemMessage);

    for (size_t i = 0; i < view->AutoButton.size(); ++i)
        OnClick(view->AutoButton[i], [this, i] { SendQuickMessage(i); });
    // A loop of its own, because the two lists are bound separately and may differ in length.
    for (size_t i = 0; i < view->AutoButtonText.size(); ++i)
        SetText(view->AutoButtonText[i], s_.T(QuickMessage(i)));

    SetText(view->GameChatLabelText, s_.T("Masa Sohbeti"));
    SetText(view->GameChatLabelSelectedText, s_.T("Masa Sohbeti"));
    SetText(view->RoomChatLabelText, s_.T("Salon Sohbeti"));
    SetText(view->RoomChatLabelSelectedText, s_.T("Salon Sohbeti"));
    SetText(view->UserListLabelText, s_.T("Masa Listesi"));
    SetText(view->UserListLabelSelectedText, s_.T("Masa Listesi"));
    SetText(view->SendButtonText, s_.T("Gönder"));
    SetText(view->SpectatorsLabelText, s_.T("İzleyiciler"));
    SetText(view->TableHiddenText, s_.T("Masa sohbetiniz gizli!"));
    if (auto* field = view->ChatInputField.Get())
        if (auto* placeholder = field->Placeholder()) placeholder->SetText(s_.T(kPlaceholder));

    BuildUserList();
    StartInputLayers();
    view->Object()->SetActive(false);

    const auto settings = s_.SmartFox ? s_.SmartFox->Settings() : nullptr;
    // Without settings the table chat counts as shown.
    const bool hidden = settings && settings->TableChat() == 0;
    if (auto* toggle = View.Get() ? View->HideChat.Get() : nullptr) toggle->SetIsOn(hidden);
    // Comes after the toggle is set, because SelectTab reads it to choose between the message list
    // and the hidden notice.
    SelectTab(Tab::GameChat);
}

void IngameChatPanelViewMediator::OnRemove() {
    // Mirrors the four signals that OnRegister listens to; a listener added there for this object
    // needs its signal in this list too.
    for (inject::SignalBase* s : std::initializer_list<inject::SignalBase*>{
             publicMessage_.get(), userEnter_.get(), userExit_.get(), systemMessage_.get()})
        if (s) s->RemoveAllListeners(this);
    // The overlay hangs under the panel's parent and would stay behind if it were not destroyed
    // here.
    if (auto* overlay = overlay_.Get()) overlay->Object()->GetScene().Destroy(overlay->Object());
    overlay_ = {};
}

void IngameChatPanelViewMediator::OnEnabled() {
    if (!registered_) return;
    ScrollToBottom();
    StartInputLayers();
}

void IngameChatPanelViewMediator::StartInputLayers() {
    auto* view = View.Get();
    if (!view) return;
    // Above the panel's own order (set by the table screen), raised twice more while the
    // screen settles so nothing opened meanwhile covers the input row.
    auto run = [](Handle<IngameChatPanelView> panel) -> engine::Routine {
        // The handle is a parameter, so it lives in the coroutine's frame across the waits, after
        // which the panel may be gone. The outer lambda captures nothing, because it is destroyed
        // when StartInputLayers returns while the routine runs on. A false result ends the
        // routine.
        const auto set = [&panel](int back) {
            auto* v = panel.Get();
            if (!v || !v->ChatInputCanvas || !v->ChatInputBackgroundCanvas) return false;
            v->ChatInputBackgroundCanvas->SetOverrideSorting(true);
            v->ChatInputCanvas->SetOverrideSorting(true);
            v->ChatInputBackgroundCanvas->SetSortingOrder(back);
            v->ChatInputCanvas->SetSortingOrder(back + 1);
            return true;
        };
        // With k for kInputBackgroundOrder, the background and input orders are k and k+1 at once,
        // k+1 and k+2 after 0.5 seconds, and k+2 and k+3 after 1.5 seconds.
        if (!set(kInputBackgroundOrder)) co_return;
        co_await engine::WaitSeconds{0.5};
        if (!set(kInputBackgroundOrder + 1)) co_return;
        co_await engine::WaitSeconds{1.0};
        set(kInputBackgroundOrder + 2);
    };
    view->StartRoutine(run(View));
}

void IngameChatPanelViewMediator::SelectTab(Tab tab) {
    // Both chats share one input field and the user list has none, so typing must not carry over
    // to the next tab. Everything is then hidden before the chosen tab's parts are shown, which
    // leaves nothing behind from the previous tab.
    EndTyping();
    auto* view = View.Get();
    if (!view) return;
    Show(view->GameChatScroller, false);
    Show(view->RoomChatScroller, false);
    Show(view->UserListContainer, false);
    Show(view->GameChatSelected, false);
    Show(view->RoomChatSelected, false);
    Show(view->UserListSelected, false);
    Show(view->TableHiddenText, false);
    const bool chat = tab != Tab::UserList;
    Show(view->ChatInputBackgroundCanvas, chat);
    Show(view->ChatInputCanvas, chat);
    switch (tab) {
        case Tab::GameChat: {
            Show(view->GameChatSelected, true);
            // A hidden table chat shows the notice in place of the list; the input row stays, as
            // it depends on the tab alone.
            const bool hidden = view->HideChat && view->HideChat->IsOn();
            Show(view->TableHiddenText, hidden);
            Show(view->GameChatScroller, !hidden);
            break;
        }
        case Tab::RoomChat:
            Show(view->RoomChatSelected, true);
            Show(view->RoomChatScroller, true);
            break;
        case Tab::UserList:
            Show(view->UserListContainer, true);
            Show(view->UserListSelected, true);
            break;
    }
}

void IngameChatPanelViewMediator::OnHideChatChanged(bool on) {
    if (auto settings = s_.SmartFox ? s_.SmartFox->Settings() : nullptr) {
        // The setting is the inverse of the toggle: on stores 0 and off stores 1, matching the
        // test for 0 in OnRegister.
        settings->SetTableChat(on ? 0 : 1);
        s_.SmartFox->SaveSettings();
    }
    // Applies the new state by selecting the table tab again, whichever tab was open.
    SelectTab(Tab::GameChat);
    if (on) EndTyping();
}

void IngameChatPanelViewMediator::StartTyping() {
    auto* view = View.Get();
    if (!view) return;
    if (auto* overlay = overlay_.Get()) {
        // The table shell gives the panel its order when it shows it; ties draw and take taps in
        // hierarchy order, so the overlay, just before the panel, lies right under it.
        auto* canvas = overlay->Object()->Find<engine::Canvas>();
        if (auto* panel = engine::Canvas::NearestOf(*view->Object()); canvas && panel)
            canvas->SetSortingOrder(panel->EffectiveSortingOrder());
        overlay->Object()->SetActive(true);
    }
    Show(view->ActivateButton, false);
    // The overlay's order and the button are refreshed even during typing; the focus below is
    // taken just once.
    if (typing_) return;
    // The field itself takes the keys here; Return sends.
    if (auto* field = view->ChatInputField.Get()) {
        // Set inside the check for the field, so that without a field the typing mode is never
        // entered.
        typing_ = true;
        field->SetInteractable(true);
        field->Focus();
    }
}

void IngameChatPanelViewMediator::EndTyping() {
    // Lays the panel out again on the next frame.
    currentKeyboardHeightRatio = 0.001f;
    auto* view = View.Get();
    // Handled before the view is tested, because the overlay is a separate object and should go
    // down even without a view.
    if (auto* overlay = overlay_.Get()) overlay->Object()->SetActive(false);
    if (!view) return;
    Show(view->ActivateButton, true);
    auto* field = view->ChatInputField.Get();
    if (field)
        if (auto* placeholder = field->Placeholder()) placeholder->SetText(s_.T(kPlaceholder));
    if (!typing_) return;
    // Cleared before the focus is dropped: a submit raised by Unfocus would then find typing_
    // false and send nothing.
    typing_ = false;
    if (field) {
        field->Unfocus();
        field->SetInteractable(false);
    }
}

void IngameChatPanelViewMediator::LateUpdate() {
    auto* view = View.Get();
    if (!view) return;
    // Without a keyboard source the ratio keeps its last value.
    if (framework::KeyboardHelper::Source)
        newKeyboardHeightRatio = framework::KeyboardHelper::getKeyboardHeightRatio();
    const float ratio = newKeyboardHeightRatio;
    // The exact comparison limits the layout work to frames where the ratio changed. EndTyping
    // relies on it: its 0.001 differs from the ratio of a closed keyboard, 0, so the next frame
    // passes this test.
    if (ratio == currentKeyboardHeightRatio) return;
    currentKeyboardHeightRatio = ratio;
    // The ratio is a share of the panel's height: at a height of 1000 and a ratio of 0.4, both
    // containers get a bottom offset of 400 and keep their left offset.
    const float lift = view->Object()->Rect().Height() * ratio;
    for (const auto& rect : {view->ChatPanelContainer, view->ChatInputContainer})
        if (auto* r = rect.Get()) r->SetOffsetMin({r->OffsetMin().x, lift});
    // Raising the bottom edge shortens the lists, so they are moved to their last line again.
    ScrollToBottom();
}

double IngameChatPanelViewMediator::Now() const {
    auto* view = View.Get();
    return view ? view->Object()->GetScene().GetTime().RealTimeSinceStart() : 0.0;
}

bool IngameChatPanelViewMediator::Throttled() const {
    // The time is empty until the first send, so the first message passes however early it comes.
    // After a send at time t, further ones are refused until t + kSendInterval.
    return lastSentTime_ && Now() - *lastSentTime_ < kSendInterval;
}

void IngameChatPanelViewMediator::Send() {
    s_.Click();
    // Returns without a notice and leaves the text in the field, so the user can send it again a
    // moment later.
    if (Throttled()) return;
    auto* view = View.Get();
    auto* field = view ? view->ChatInputField.Get() : nullptr;
    if (!field) return;
    const std::string text = field->GetText();
    if (text.empty()) {
        // Focus is released for the alert, but typing_ stays set; that is how OnComplete knows
        // whether to give the focus back.
        if (typing_) field->Unfocus();
        auto alert = std::make_shared<framework::AlertVO>();
        alert->Text = s_.T("Mesaj alanını boş bıraktınız.");
        alert->Buttons = std::vector<framework::AlertButtonVO>{
            {framework::AlertButtonVO::AlertButtonColor::Red, s_.T("KAPAT"), nullptr}};
        // The alert may be closed after this panel has gone, so its callback holds a handle and
        // tests it instead of capturing this.
        auto self = base::MakeHandle(this);
        alert->OnComplete = [self](int32_t) {
            auto* me = self.Get();
            auto* v = me ? me->View.Get() : nullptr;
            if (v && me->typing_ && v->ChatInputField) v->ChatInputField->Focus();
        };
        if (showAlert_) showAlert_->Dispatch(alert);
        return;
    }
    field->SetText("");
    // The target follows the visible list, not a stored tab: the salon if its list is shown,
    // otherwise the table. A message sent while the table chat is hidden therefore still goes to
    // the table.
    RoomPtr target;
    if (s_.Rooms)
        target = Shown(view->RoomChatScroller) ? s_.Rooms->CurrentRoom() : s_.Rooms->CurrentGame();
    // Recorded whatever the result, so a message that could not be sent also starts the interval.
    lastSentTime_ = Now();
    const auto result = chat_ ? chat_->Send(target, text) : connection::ChatSendResult::None;
    if (showResult_) showResult_->Dispatch(result);
    // Return ends the field's editing; typing goes on until the user ends it.
    if (typing_)
        if (auto* tweens = s_.Tweens())
            tweens->Delay(View, 0, [this] {
                // Tested again when the delay fires, because typing may have ended or the view may
                // have gone since it was scheduled.
                if (auto* v = View.Get(); v && typing_ && v->ChatInputField)
                    v->ChatInputField->Focus();
            });
}

void IngameChatPanelViewMediator::SendQuickMessage(size_t index) {
    // Tested before the field is touched, so a quick message refused by the limit does not
    // overwrite a draft. One that passes does replace it.
    if (Throttled()) return;
    auto* view = View.Get();
    if (auto* field = view ? view->ChatInputField.Get() : nullptr)
        field->SetText(index < kQuickMessages.size() ? s_.T(QuickMessage(index)) : "");
    Send();
}

bool IngameChatPanelViewMediator::IsJoinedTable(const RoomPtr& room) const {
    const auto game = s_.Rooms ? s_.Rooms->CurrentGame() : nullptr;
    // Rooms are compared by name, not by pointer. Without a current game, or with a null room, the
    // answer is false.
    return game && room && room->Name() == game->Name();
}

void IngameChatPanelViewMediator::OnPublicMessage(const RoomPtr& room, const UserPtr& sender,
                                                  const std::string& message,
                                                  const gameserver::EventPtr& event) {
    // Outside a table nothing is shown, not even salon messages.
    if (!room || !s_.Rooms || !s_.Rooms->CurrentGame()) return;
    const auto salon = s_.Rooms->CurrentRoom();
    // Lets through the joined table and the current salon. AddLine depends on this filter, because
    // it puts a room that is not the salon into the table's list.
    if (!IsJoinedTable(room) && !(salon && salon->Name() == room->Name())) return;
    std::string nameColor, textColor;
    // Without a data object both colours stay empty and go to ChatLine like that.
    if (auto data = event ? event->GetObject("data") : nullptr) {
        nameColor = data->GetUtfString("nickColor");
        textColor = data->GetUtfString("color");
    }
    AddLine(room, NameOf(sender), message, nameColor, textColor);
}

void IngameChatPanelViewMediator::AddLine(const RoomPtr& room, const std::string& name,
                                          const std::string& text, const std::string& nameColor,
                                          const std::string& textColor) {
    auto* view = View.Get();
    if (!room || name.empty() || text.empty() || !view) return;
    const auto salon = s_.Rooms ? s_.Rooms->CurrentRoom() : nullptr;
    auto* list = (salon && salon->Name() == room->Name()) ? view->RoomChatScroller.Get()
                                                          : view->GameChatScroller.Get();
    auto* content = list ? list->Content() : nullptr;
    auto* templ = view->ChatItemTemplate.Get();
    if (!content || !templ) return;
    auto& scene = view->Object()->GetScene();
    auto* copy = scene.Copy(*templ, &content->Object());
    if (!copy) return;
    if (auto* label = copy->Find<engine::Text>()) {
        label->SetRichText(true);
        label->SetText(framework::ChatLine(name, text, nameColor, textColor));
    }
    // Shown once its text is set. The trimming that follows removes child 0, the oldest line, and
    // its loop ends because Destroy lowers the child count at once.
    copy->SetActive(true);
    while (content->Object().ChildCount() > kMaxLines) scene.Destroy(content->Object().Child(0));
    ScrollToBottom();
}

void IngameChatPanelViewMediator::AddSystemLine(const std::string& pattern, const UserPtr& user) {
    // The pattern is the translation key and the screen name fills {0}: "{0} masaya girdi." with
    // "Guest" gives "Guest masaya girdi." when untranslated. With no current game the room is null
    // and AddLine drops the line.
    AddLine(s_.Rooms ? s_.Rooms->CurrentGame() : nullptr, s_.T("Sistem"),
            s_.T(pattern, {NameOf(user)}), kSystemColor, kSystemColor);
}

void IngameChatPanelViewMediator::OnUserEnterRoom(const RoomPtr& room, const UserPtr& user,
                                                  const gameserver::EventPtr&) {
    if (!IsJoinedTable(room)) return;
    // The list is rebuilt before the announcement is decided, so an arrival that is not announced
    // can still get a row if CanSee allows it.
    BuildUserList();
    if (IsRobot(user) || IsHiddenRoot(user)) return;
    AddSystemLine("{0} masaya girdi.", user);
}

void IngameChatPanelViewMediator::OnUserExitRoom(const RoomPtr& room, const UserPtr& user,
                                                 const gameserver::EventPtr&) {
    if (!IsJoinedTable(room) || !user) return;
    // BuildUserList adds and reorders rows but removes none, so the departed user's row has to go
    // here, together with its entry in users_.
    if (auto it = users_.find(user->Name()); it != users_.end()) {
        if (auto* row = it->second.Get()) row->Object()->GetScene().Destroy(row->Object());
        users_.erase(it);
    }
    BuildUserList();
    // Robots' departures are announced although their arrivals are not.
    if (!IsRobot(user) && IsHiddenRoot(user)) return;
    AddSystemLine("{0} masadan ayrıldı.", user);
}

void IngameChatPanelViewMediator::OnSystemMessage(const std::string&) {
    // The message text plays no part; at a table, its arrival alone ends typing.
    if (s_.Rooms && s_.Rooms->CurrentGame()) EndTyping();
}

void IngameChatPanelViewMediator::BuildUserList() {
    auto* view = View.Get();
    const auto game = s_.Rooms ? s_.Rooms->CurrentGame() : nullptr;
    if (!view || !game) return;
    // Staff ranks above 2 come first (root, then the 9s, then the others by rank); everyone else
    // by screen name in Turkish order.
    const auto rank = [](const UserPtr& u) -> int {
        // Ids 3, 9, 5 and 2 give ranks 999, 998, 5 and 0, so they are listed in that order. A null
        // user ranks 0 and is skipped in the loop below.
        const int p = u ? u->PrivilegeId() : 0;
        if (p <= 2) return 0;
        return p == 3 ? 999 : p == 9 ? 998 : p;
    };
    // Sorted as a copy, which leaves the room's own list in its order. The sort is stable, so
    // users of equal rank and name do not change places between rebuilds.
    std::vector<UserPtr> users = game->UserList();
    std::stable_sort(users.begin(), users.end(), [&](const UserPtr& a, const UserPtr& b) {
        const int ra = rank(a), rb = rank(b);
        if (ra != rb) return ra > rb;
        return engine::TurkishCompare(NameOf(a), NameOf(b)) < 0;
    });
    const UserPtr me = s_.SmartFox ? s_.SmartFox->Me() : nullptr;
    const bool owner = model_ && model_->AmIOwner();
    int position = 0;
    for (const auto& user : users) {
        if (!user || IsRobot(user)) continue;
        const bool showAction = owner && !(s_.SmartFox && s_.SmartFox->IsItMe(user));
        auto it = users_.find(user->Name());
        // An entry whose row no longer exists yields null here, just like a missing entry, and a
        // new row is made for it.
        IngameChatUserItemView* row = it != users_.end() ? it->second.Get() : nullptr;
        if (!row && UserHelper::CanSee(me, user)) {
            auto* parent = user->IsPlayerInRoom(game->Id()) ? view->UserContainer.Get()
                                                            : view->SpectatorContainer.Get();
            auto* templ = view->UserItemTemplate.Get();
            auto* copy = parent && templ
                             ? view->Object()->GetScene().Copy(*templ, &parent->Object())
                             : nullptr;
            row = copy ? copy->Find<IngameChatUserItemView>() : nullptr;
            if (row) {
                SetText(row->UsernameText, NameOf(user));
                // The row's button holds the user pointer itself, so a tap needs no lookup by
                // name.
                OnClick(row->ActionButton, [this, user] { KickVote(user); });
                users_[user->Name()] = base::MakeHandle(row);
                copy->SetActive(true);
            }
        }
        if (row) {
            row->Object()->SetSiblingIndex(position);
            // Set on every rebuild, for existing rows too, because ownership of the table can
            // change after a row was made.
            Show(row->ActionButton, showAction);
        }
        // Runs over players and spectators together and also counts a user who has no row; robots
        // and null users were skipped before it.
        ++position;
    }
}

void IngameChatPanelViewMediator::KickVote(const UserPtr& user) {
    s_.Click();
    // Ownership is tested again at the tap, because it may have been lost since the button was
    // shown.
    if (model_ && model_->AmIOwner() && s_.Rooms) s_.Rooms->KickUser(user);
}

void IngameChatPanelViewMediator::ScrollToBottom() {
    auto* view = View.Get();
    if (!view) return;
    const auto scroll = [](IngameChatPanelView& v) {
        // Both lists are moved, the hidden one too, so switching tabs does not reveal an old
        // position. Position 0 is the bottom.
        for (const auto& list : {v.GameChatScroller, v.RoomChatScroller})
            if (auto* l = list.Get()) l->SetVerticalNormalizedPosition(0);
    };
    scroll(*view);
    // Scrolls once at once and again after 0.2 seconds, so a list whose content grows in between
    // still ends at its last line. The view is fetched anew because it may be gone by then.
    if (auto* tweens = s_.Tweens())
        tweens->Delay(View, kScrollAgainSeconds, [this, scroll] {
            if (auto* v = View.Get()) scroll(*v);
        });
}

}  // namespace kolvar::chat
