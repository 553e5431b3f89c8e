/*
 * Runs the chat panel: it slides the view in, wires the controls, then after a delay opens a tab
 * and tells the server. Incoming batches pass through OnGlobalChatMessage to ApplyPublic and
 * ApplyPrivate, which fill the lists. Typed text goes the other way, as a request plus a local
 * copy added to the list at once. The private list's receiverId is the shared record of which
 * conversation is open. Closing sets closing_, after which batches are ignored, and the view is
 * destroyed when the slide out ends.
 */
#include "chat/ChatPanelViewMediator.h"

#include "connection/UserHelper.h"
#include "framework/SOManager.h"
#include "framework/Widgets.h"
#include "platform/engine/Scene.h"
#include "platform/gameserver/User.h"

namespace kolvar::chat {

using framework::AlertButtonVO;
using framework::AlertVO;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using table::Optional;
using Color = AlertButtonVO::AlertButtonColor;

namespace {

constexpr const char* kPlaceholder = "Mesajınızı giriniz...";

// An empty handle is skipped by both Show overloads, OnClick, SetLabel and EmptyField, so a
// control the layout does not bind simply has no effect.
void Show(const base::Handle<engine::Button>& b, bool shown) {
    if (auto* x = b.Get()) x->Object()->SetActive(shown);
}
void Show(const base::Handle<engine::SceneObject>& o, bool shown) {
    if (auto* x = o.Get()) x->SetActive(shown);
}
template <typename F>
void OnClick(const base::Handle<engine::Button>& b, F&& f) {
    if (auto* x = b.Get()) x->onClick.AddListener(std::forward<F>(f));
}
// The label is a Text found among the button's children. Without a colour the present one is kept,
// so the block button can change its wording alone.
void SetLabel(const base::Handle<engine::Button>& b, const std::string& text,
              const engine::Colour* colour = nullptr) {
    auto* x = b.Get();
    auto* t = x ? x->Object()->FindInChildren<engine::Text>(true) : nullptr;
    if (!t) return;
    t->SetText(text);
    if (colour) t->SetColour(*colour);
}
// Clears the field without raising its change event.
void EmptyField(const base::Handle<engine::InputField>& f) {
    if (auto* x = f.Get()) x->SetTextWithoutNotify("");
}
// Both an empty id and "-1" mean that nobody is chosen. Any other id, "0" included, counts as a
// conversation.
bool NoConversation(const std::string& receiverId) {
    return receiverId.empty() || receiverId == "-1";
}

}  // namespace

// The services taken with Optional may be absent, so each use of them tests for null first. New
// uses must do the same.
void ChatPanelViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    showAlert_ = Optional<framework::ShowAlertSignal>(in);
    systemMessage_ = Optional<framework::SystemMessageSignal>(in);
    globalChatMessage_ = Optional<table::GlobalChatMessageSignal>(in);
    userBlocked_ = Optional<UserBlockedSignal>(in);
    neighbours_ = Optional<IChatNeighbours>(in);
}

// The list accessors start from the view handle on every call and give null once the view or the
// list is gone. Call them again inside a delayed callback instead of keeping the pointer.
ChatPanelScroll* ChatPanelViewMediator::PublicList() const {
    auto* v = View.Get();
    return v ? v->PublicChatPanelScroll.Get() : nullptr;
}
ChatPanelScroll* ChatPanelViewMediator::PrivateList() const {
    auto* v = View.Get();
    return v ? v->PrivateChatPanelScroll.Get() : nullptr;
}
ChatPanelUserScroll* ChatPanelViewMediator::Users() const {
    auto* v = View.Get();
    return v ? v->UserPanelScroll.Get() : nullptr;
}
bool ChatPanelViewMediator::HasConversation() const {
    auto* p = PrivateList();
    return p && !NoConversation(p->receiverId);
}

// Gives 0 when there is no view. The interval checks below read a stored time of 0 as nothing sent
// yet.
double ChatPanelViewMediator::Now() const {
    auto* v = View.Get();
    return v ? v->GetScene().GetTime().TimeSinceStart() : 0;
}

bool ChatPanelViewMediator::Online() const {
    return s_.SmartFox && s_.SmartFox->IsConnected();
}

// The comparison is strict: a user exactly at kStaffPrivilege is not staff, nor is anyone before
// login, when Me() is null.
bool ChatPanelViewMediator::IsStaff() const {
    auto me = s_.SmartFox ? s_.SmartFox->Me() : nullptr;
    return me && me->PrivilegeId() > kStaffPrivilege;
}

void ChatPanelViewMediator::Send(const char* command, SFSObjectPtr params) const {
    s_.Send(command, std::move(params), nullptr);
}

// Without the signal the alert is dropped and none of its callbacks run, so nothing essential may
// depend on an alert being answered.
void ChatPanelViewMediator::ShowAlert(AlertVO alert) const {
    if (showAlert_) showAlert_->Dispatch(std::make_shared<const AlertVO>(std::move(alert)));
}

void ChatPanelViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    // Lets code elsewhere reach this mediator; OnRemove takes the entry back.
    framework::SOManager::chatPanelViewMediator = base::MakeHandle<base::Trackable>(this);
    // The panel starts at x = -kSlide and travels to 0; false keeps the view when it arrives.
    SlideTo(-kSlide, 0, false);

    // Texts and buttons.
    for (auto* f : {view->PublicChatInputField.Get(), view->PrivateChatInputField.Get()})
        if (f) {
            if (auto* p = f->Placeholder()) p->SetText(s_.T(kPlaceholder));
            // Both fields stay locked until StartTyping, so a tap cannot put the user in a field
            // without the overlay and the typing flag that go with it.
            f->SetInteractable(false);
        }
    SetLabel(view->UserBlockUnBlockButton, s_.T("Engelle"));
    SetLabel(view->VibrationButton, s_.T("Titreşim"));
    SetLabel(view->ComplaintButton, s_.T("Ş"));
    Show(view->UserBlockUnBlockButton, false);
    Show(view->VibrationButton, false);
    Show(view->Overlay, false);
    Show(view->MessageComplaint, false);
    Show(view->ActionButton, false);
    Show(view->ActionButtonsContainer, false);
    Show(view->PublicGoBottomButton, false);
    Show(view->PrivateGoBottomButton, false);

    // Listeners hold a handle, not this, and look it up when they run, so a click or a delayed
    // call that comes after the mediator is gone does nothing.
    auto self = base::MakeHandle(this);
    auto on = [self](auto method) {
        return [self, method] {
            if (auto* m = self.Get()) (m->*method)();
        };
    };
    using M = ChatPanelViewMediator;
    OnClick(view->Block, on(&M::OnCloseButtonClicked));
    OnClick(view->CloseButton, on(&M::OnCloseButtonClicked));
    // With true, pressing the tab that is already open is ignored. OpenDelayed passes false,
    // because a panel the layout left active must still be set up.
    OnClick(view->PublicButton, [self] {
        if (auto* m = self.Get()) m->OnPublicButtonClicked(true);
    });
    OnClick(view->PrivateButton, [self] {
        if (auto* m = self.Get()) m->OnPrivateButtonClicked(true);
    });
    OnClick(view->Overlay, [self] {
        if (auto* m = self.Get()) m->OnOverlayClicked(false);
    });
    OnClick(view->PublicActivateButton, on(&M::OnPublicActivateButtonClicked));
    OnClick(view->PrivateActivateButton, on(&M::OnPrivateActivateButtonClicked));
    OnClick(view->PublicSendButton, on(&M::OnPublicSendButtonClicked));
    OnClick(view->PrivateSendButton, on(&M::OnPrivateSendButtonClicked));
    // Sends a fixed text marked as a vibration. It skips the input field and its empty check, and
    // has an interval of its own in sendPrivateMessage.
    OnClick(view->VibrationButton, [self] {
        if (auto* m = self.Get()) m->sendPrivateMessage(m->s_.T("Titreşim!"), true);
    });
    OnClick(view->UserBlockUnBlockButton, on(&M::OnBlockButtonClicked));
    OnClick(view->ComplaintButton, on(&M::OnComplaintButtonClicked));
    OnClick(view->ActionButton, [self] {
        auto* m = self.Get();
        auto* v = m ? m->View.Get() : nullptr;
        if (auto* c = v ? v->ActionButtonsContainer.Get() : nullptr) c->SetActive(!c->ActiveSelf());
    });
    OnClick(view->ChatClearButton, [self] {
        if (auto* m = self.Get())
            m->StaffConfirm("Sohbeti temizlemek istediğinize emin misiniz?", "#temizle");
    });
    OnClick(view->ChatCloseButton, [self] {
        if (auto* m = self.Get())
            m->StaffConfirm("Sohbeti kapatmak istediğinize emin misiniz?", "#kapat");
    });
    OnClick(view->ChatOpenButton, [self] {
        if (auto* m = self.Get())
            m->StaffConfirm("Sohbeti açmak istediğinize emin misiniz?", "#ac");
    });
    // The index is captured by value, so each button keeps its own position as the type it
    // selects.
    for (size_t i = 0; i < view->MessageComplaintTypeButton.size(); ++i)
        OnClick(view->MessageComplaintTypeButton[i], [self, i] {
            if (auto* m = self.Get()) m->MessageComplaintSelectType(int(i));
        });
    OnClick(view->MessageComplaintSendButton, on(&M::OnMessageComplaintSend));
    OnClick(view->MessageComplaintCloseButton, [self] {
        auto* m = self.Get();
        if (auto* v = m ? m->View.Get() : nullptr) Show(v->MessageComplaint, false);
    });
    OnClick(view->PublicGoBottomButton, [self] {
        if (auto* m = self.Get())
            if (auto* l = m->PublicList()) l->sendBottom(0.5f);
    });
    OnClick(view->PrivateGoBottomButton, [self] {
        if (auto* m = self.Get())
            if (auto* l = m->PrivateList()) l->sendBottom(0.5f);
    });
    // Return in a field sends, as its send button does. Return also ends the field's editing;
    // typing goes on until the user ends it, so the field takes the keys again next frame.
    if (auto* f = view->PublicChatInputField.Get())
        f->onSubmit.AddListener([self](const std::string&) {
            // The handle is looked up again for the second call, since sending may run other code
            // before it returns.
            if (auto* m = self.Get()) m->OnPublicSendButtonClicked();
            if (auto* m = self.Get()) m->KeepTyping(true);
        });
    if (auto* f = view->PrivateChatInputField.Get())
        f->onSubmit.AddListener([self](const std::string&) {
            if (auto* m = self.Get()) m->OnPrivateSendButtonClicked();
            if (auto* m = self.Get()) m->KeepTyping(false);
        });

    // The user's Name() serves as the user id, as it does in LocalCopy. It is empty when nobody is
    // logged in.
    const std::string me = s_.SmartFox && s_.SmartFox->Me() ? s_.SmartFox->Me()->Name() : "";
    if (auto* l = PublicList()) l->userId = me;
    if (auto* l = PrivateList()) {
        l->userId = me;
        l->isPublic = false;
    }

    // Each listener added here has its matching removal in OnRemove; a new one needs both.
    if (systemMessage_) systemMessage_->AddListener(this, &M::OnSystemMessage);
    if (globalChatMessage_) globalChatMessage_->AddListener(this, &M::OnGlobalChatMessage);
    if (userBlocked_) userBlocked_->AddListener(this, &M::OnUserBlocked);

    // The first tab and the opening request wait for kOpenDelay, which leaves time for SetUserId
    // to be called after registration.
    if (auto* tweens = s_.Tweens())
        tweens->Delay(self, kOpenDelay, [self] {
            if (auto* m = self.Get()) m->OpenDelayed();
        });
}

void ChatPanelViewMediator::OnRemove() {
    using M = ChatPanelViewMediator;
    if (systemMessage_) systemMessage_->RemoveListener(this, &M::OnSystemMessage);
    if (globalChatMessage_) globalChatMessage_->RemoveListener(this, &M::OnGlobalChatMessage);
    if (userBlocked_) userBlocked_->RemoveListener(this, &M::OnUserBlocked);
    // Cleared only while it still points here: if a newer panel has registered before this one is
    // removed, the newer entry must survive.
    if (framework::SOManager::chatPanelViewMediator.Get() == this)
        framework::SOManager::chatPanelViewMediator = {};
}

void ChatPanelViewMediator::OpenDelayed() {
    auto* view = View.Get();
    if (!view) return;
    // An empty id opens the public tab. "0" opens the private tab and is cleared first, so the
    // request carries an empty userId. An id such as "42" opens the private tab and goes to the
    // server as it is.
    if (view->UserId.empty()) {
        OnPublicButtonClicked(false);
    } else {
        if (view->UserId == "0") view->UserId.clear();
        OnPrivateButtonClicked(false);
    }
    // The tab is set up before the server hears of it, so the panels are already in their final
    // visibility when the answer arrives.
    auto p = SFSObject::NewInstance();
    p->PutBool("open", true);
    p->PutUtfString("userId", view->UserId);
    Send("$OCGC", p);
}

void ChatPanelViewMediator::SlideTo(float from, float to, bool destroyAfter) {
    auto* view = View.Get();
    auto* tweens = s_.Tweens();
    if (!view) return;
    auto rect = view->Object()->Rect().RectHandle();
    if (auto* r = rect.Get()) r->SetAnchoredX(from);
    if (!tweens) return;
    // The completion callback holds the view handle and the view service instead of the mediator,
    // so it can destroy the view even if the mediator has gone by then.
    auto handle = View;
    auto views = s_.Views;
    auto tween = tweens->Value(View, from, to, kSlideSeconds);
    tween.OnUpdate([rect](float x) {
        if (auto* r = rect.Get()) r->SetAnchoredX(x);
    });
    if (destroyAfter)
        tween.OnComplete([handle, views] {
            if (auto* v = handle.Get(); v && views) views->Destroy(*v);
        });
}

// Both labels are rewritten on each switch, which also removes the arrow from the tab that was
// open before. The arrow is a sprite tag placed in front of the translated text.
void ChatPanelViewMediator::SetTabLabels(bool publicSelected) {
    auto* view = View.Get();
    if (!view) return;
    const std::string arrow = "<sprite=\"EmojiTarvelin\" name=\"arrow\">";
    std::string general = s_.T("GENEL"), privateText = s_.T("ÖZEL");
    if (publicSelected) {
        SetLabel(view->PublicButton, arrow + general, &view->SelectedColor);
        SetLabel(view->PrivateButton, privateText, &view->NormalColor);
    } else {
        SetLabel(view->PrivateButton, arrow + privateText, &view->SelectedColor);
        SetLabel(view->PublicButton, general, &view->NormalColor);
    }
}

void ChatPanelViewMediator::OnPublicButtonClicked(bool control) {
    auto* view = View.Get();
    if (!view) return;
    // Checked before anything is emptied, so pressing the open tab again does not throw away a
    // half-typed message.
    if (control && view->PublicChatPanel && view->PublicChatPanel->ActiveSelf()) return;
    EmptyField(view->PublicChatInputField);
    Show(view->UserBlockUnBlockButton, false);
    Show(view->VibrationButton, false);
    SetTabLabels(true);
    // The private messages are dropped on leaving that tab; coming back may have to choose a
    // conversation again, which OnPrivateButtonClicked does.
    if (auto* l = PrivateList()) l->Clear(true);
    Show(view->PrivateChatPanel, false);
    Show(view->PublicChatPanel, true);
    // The staff button belongs to the public tab only; OnPrivateButtonClicked hides it again.
    Show(view->ActionButton, IsStaff());
    if (auto* l = PublicList()) {
        l->sendBottom(0);
        l->sendBottom(0.5f);
    }
}

void ChatPanelViewMediator::OnPrivateButtonClicked(bool control) {
    auto* view = View.Get();
    if (!view) return;
    if (control && view->PrivateChatPanel && view->PrivateChatPanel->ActiveSelf()) return;
    EmptyField(view->PrivateChatInputField);
    Show(view->UserBlockUnBlockButton, true);
    Show(view->VibrationButton, true);
    SetTabLabels(false);
    Show(view->PublicChatPanel, false);
    Show(view->ActionButton, false);
    // The container is hidden along with the button that toggles it, or it would stay open over
    // the private tab with no button to close it.
    Show(view->ActionButtonsContainer, false);
    Show(view->PrivateChatPanel, true);
    if (auto* u = Users()) {
        u->sendTop(0);
        u->sendTop(0.5f);
    }
    // Here "-1" leads to opening the first user in the list. An empty id is left to ApplyPrivate,
    // which makes the same choice once the users have been added.
    if (auto* l = PrivateList(); l && l->receiverId == "-1") setFirstUser();
}

void ChatPanelViewMediator::OnGlobalChatMessage(const SFSObjectPtr& data) {
    // Batches that arrive during the slide out are dropped, since the view is about to be
    // destroyed.
    if (!data || closing_) return;
    if (auto pub = data->GetSFSObject("public")) ApplyPublic(*pub);
    auto priv = data->GetSFSObject("private");
    if (!priv) return;
    // One packet can carry a public and a private part. The arrival of a private part, whatever it
    // holds, lets getOldPrivateMessage ask again.
    privateRefreshLock = false;
    ApplyPrivate(*priv);
}

void ChatPanelViewMediator::ApplyPublic(const SFSObject& batch) {
    auto* list = PublicList();
    if (!list) return;
    const std::string type = batch.GetUtfString("type");
    // A "finish" batch carries nothing to add: it hides the gizmo and returns before the call at
    // the end that would show it again.
    if (type == "finish") {
        list->HideGizmo();
        return;
    }
    if (auto messages = batch.GetSFSArray("messages"))
        for (size_t i = 0; i < messages->Size(); ++i) {
            // Clearing waits for the first message, so a "center" batch with no messages leaves
            // the present list alone. Other types add to what is there.
            if (i == 0 && type == "center") list->Clear(true);
            if (auto r = messages->GetSFSObject(i)) list->addMessage(type, *r, true);
        }
    // Runs only while refreshPublic_ is false. The flag is set just below, so later batches do not
    // pull the reader back to the bottom from here.
    if (!refreshPublic_ && list->IsActive()) {
        list->Refresh();
        list->sendBottom(0);
        list->sendBottom(0.5f);
    }
    refreshPublic_ = true;
    list->ShowGizmo();
}

// Handles two kinds of entry: one without "type" is just a record for the user list, one with it
// is a batch of messages for a conversation. Example: with "9" open, a "bottom" entry from "7"
// with one text updates the user list through addUser, but addMessage is not called.
void ChatPanelViewMediator::ApplyPrivate(const SFSObject& privateData) {
    auto ul = privateData.GetSFSArray("ul");
    if (!ul) return;
    auto* list = PrivateList();
    auto* users = Users();
    if (!list || !users) return;
    for (size_t i = 0; i < ul->Size(); ++i) {
        auto entry = ul->GetSFSObject(i);
        if (!entry) continue;
        if (!entry->ContainsKey("type")) {
            users->addUser(*entry, refreshUser_, true);
            continue;
        }
        const std::string type = entry->GetUtfString("type");
        if (type == "finish") {
            list->HideGizmo();
            continue;
        }
        const std::string partner = entry->GetUtfString("userId");
        // "center" makes this partner the open conversation. receiverId must be set before the
        // loop below, whose test against it decides whether the messages are shown. Resetting
        // refreshPrivate_ makes the new conversation refresh and scroll to its end.
        if (type == "center") {
            list->ShowGizmo();
            list->receiverId = partner;
            list->receiverScreenName = EscapeChatText(entry->GetUtfString("screenName"));
            privateChatBlockButtonBlock(entry->GetBool("b"));
            refreshPrivate_ = false;
        }
        if (auto messages = entry->GetSFSArray("messages"))
            for (size_t j = 0; j < messages->Size(); ++j) {
                auto r = messages->GetSFSObject(j);
                if (!r) continue;
                if (j == 0 && type == "center") list->Clear(false);
                // A message with empty text still passes through addUser, with add false, but it
                // is neither shown nor does it play the sound.
                bool hasText = !r->GetUtfString("m").empty();
                users->addUser(*entry, refreshUser_, hasText);
                if (!hasText) continue;
                // The presence of "v" counts, not its value, and the sound plays even if the
                // message belongs to a conversation that is not open.
                if (r->ContainsKey("v"))
                    s_.Play(table::PanelServices::Clip(&framework::Sounds::Vibration, "Vibration"));
                if (list->receiverId == partner) list->addMessage(type, *r, true);
            }
        if (!refreshPrivate_ && list->IsActive()) {
            list->Refresh();
            list->sendBottom(0);
            list->sendBottom(0.5f);
        }
        refreshPrivate_ = true;
    }
    // While refreshUser_ is false, addUser is told not to refresh and a single Refresh follows
    // here. A first batch of 200 users thus costs one refresh instead of 200.
    if (!refreshUser_ && users->IsActive()) {
        users->Refresh();
        users->sendTop(0);
        users->sendTop(0.5f);
    }
    // Reached with an empty id when no "center" entry has named a partner, so the first user's
    // conversation is requested.
    if (list->receiverId.empty()) setFirstUser();
    refreshUser_ = true;
}

// An id of 0 switches conversation; any other id asks for more of the same one. ("42", 0) empties
// the field and the list, selects the row and sends only the userId. ("42", 917) leaves the screen
// as it is and sends 917 too. With an empty userId nothing is sent.
void ChatPanelViewMediator::SwitchPrivateConversation(const std::string& userId, std::int32_t id) {
    auto* view = View.Get();
    if (!view) return;
    if (id == 0) {
        EmptyField(view->PrivateChatInputField);
        if (auto* l = PrivateList()) l->Clear(true);
        if (auto* u = Users()) u->selectedUser(userId);
    }
    if (userId.empty()) return;
    auto p = SFSObject::NewInstance();
    p->PutUtfString("userId", userId);
    if (id != 0) p->PutInt("id", id);
    Send("$SPC", p);
}

void ChatPanelViewMediator::setFirstUser() {
    auto* u = Users();
    if (!u) return;
    // An empty result means the list has no users, and then no request is made.
    const std::string first = u->getFirstUserId();
    if (!first.empty()) SwitchPrivateConversation(first, 0);
}

// The delete request is sent before setFirstUser asks for the next conversation. The row is not
// removed here, and setFirstUser chooses from the user list as it stands at that moment.
void ChatPanelViewMediator::DeletePrivateConversation(const std::string& userId) {
    if (auto* l = PrivateList()) l->Clear(true);
    if (auto* u = Users()) u->selectedUser(userId);
    auto p = SFSObject::NewInstance();
    p->PutUtfString("userId", userId);
    Send("$DPM", p);
    setFirstUser();
}

void ChatPanelViewMediator::getOldMessage(std::int32_t id) {
    auto self = base::MakeHandle(this);
    if (auto* tweens = s_.Tweens())
        tweens->Delay(self, kOlderDelay, [self, id] {
            auto* m = self.Get();
            if (!m) return;
            auto p = SFSObject::NewInstance();
            p->PutInt("id", id);
            m->Send("$GCM", p);
        });
}

void ChatPanelViewMediator::getOldPrivateMessage(const std::string& receiverId, std::int32_t id) {
    if (privateRefreshLock) return;
    // Set before the delay starts, so that repeated calls during the wait, as well as those before
    // the answer, lead to one request.
    privateRefreshLock = true;
    auto self = base::MakeHandle(this);
    if (auto* tweens = s_.Tweens())
        tweens->Delay(self, kOlderDelay, [self, receiverId, id] {
            if (auto* m = self.Get()) m->SwitchPrivateConversation(receiverId, id);
        });
}

void ChatPanelViewMediator::ShowGoBottom(bool isPublic, bool shown) {
    auto* view = View.Get();
    if (!view) return;
    Show(isPublic ? view->PublicGoBottomButton : view->PrivateGoBottomButton, shown);
}

// Any system message ends typing, but false keeps the panel open.
void ChatPanelViewMediator::OnSystemMessage(const std::string&) {
    OnOverlayClicked(false);
}

void ChatPanelViewMediator::OnUserBlocked(const std::string& userId, std::int32_t flag) {
    auto* l = PrivateList();
    // The button and its flag describe the open conversation only, so a change for another user is
    // ignored.
    if (l && userId == l->receiverId) privateChatBlockButtonBlock(flag != 0);
}

// ---- input and actions ----

void ChatPanelViewMediator::StartTyping(bool isPublic) {
    auto* view = View.Get();
    if (!view) return;
    // The overlay comes up with typing: a tap on it is what ends typing, through OnOverlayClicked.
    Show(view->Overlay, true);
    Show(isPublic ? view->PublicActivateButton : view->PrivateActivateButton, false);
    bool& typing = isPublic ? typingPublic_ : typingPrivate_;
    if (typing) return;
    auto* field = (isPublic ? view->PublicChatInputField : view->PrivateChatInputField).Get();
    if (!field) return;
    // The field was locked in OnRegister or by the last stop, and a locked field cannot take the
    // focus, so this must come before Focus.
    field->SetInteractable(true);
    // The input row follows the measured keyboard only (the late update): raising it by the
    // panel's height before a keyboard shows would put it off the panel wherever none is measured,
    // as on the desktop.
    // The engine's own field takes the keys where the platform has no native text box.
    typing = true;
    field->Focus();
}

void ChatPanelViewMediator::KeepTyping(bool isPublic) {
    auto* tweens = s_.Tweens();
    if (!tweens) return;
    tweens->Delay(View, 0, [self = base::MakeHandle(this), isPublic] {
        auto* m = self.Get();
        auto* v = m ? m->View.Get() : nullptr;
        // Typing may have ended between the request and this frame, for instance by a tap on the
        // overlay; the field must not take the keys back then.
        if (!v || !(isPublic ? m->typingPublic_ : m->typingPrivate_)) return;
        if (auto* f = (isPublic ? v->PublicChatInputField : v->PrivateChatInputField).Get())
            f->Focus();
    });
}

void ChatPanelViewMediator::OnPublicActivateButtonClicked() {
    StartTyping(true);
}
void ChatPanelViewMediator::OnPrivateActivateButtonClicked() {
    StartTyping(false);
}

void ChatPanelViewMediator::LateUpdate() {
    auto* view = View.Get();
    if (!view) return;
    float r = framework::KeyboardHelper::getKeyboardHeightRatio();
    newKeyboardHeightRatio = r;
    // The layout is touched only when the ratio changes, not on every frame.
    if (r == currentKeyboardHeightRatio) return;
    currentKeyboardHeightRatio = r;
    // With a height of 1000 and a ratio of 0.4, the message area's lower edge goes to 400 and the
    // input row's to 430. Both coordinates are set together, so the private tab's left offset of
    // 382 has to be passed each time or it would be lost.
    float h = view->Object()->Rect().Height();
    if (auto* c = view->PublicChatPanelContainer.Get()) c->SetOffsetMin({0, h * r});
    if (auto* c = view->PublicChatInputContainer.Get()) c->SetOffsetMin({0, 30 + h * r});
    if (auto* c = view->PrivateChatPanelContainer.Get()) c->SetOffsetMin({382, h * r});
    if (auto* c = view->PrivateChatInputContainer.Get()) c->SetOffsetMin({382, 30 + h * r});
}

// With false it only ends typing; with true it goes on to close the panel.
void ChatPanelViewMediator::OnOverlayClicked(bool destroy) {
    auto* view = View.Get();
    if (!view) return;
    // Differs from the usual reading on purpose of the comparison in LateUpdate: with a reading of
    // 0, the next pass sees a change from 0.001 and puts the rows back to 0 and 30.
    currentKeyboardHeightRatio = 0.001f;
    Show(view->Overlay, false);
    Show(view->PublicActivateButton, true);
    Show(view->PrivateActivateButton, true);
    for (auto* f : {view->PublicChatInputField.Get(), view->PrivateChatInputField.Get()})
        if (f) {
            if (auto* p = f->Placeholder()) p->SetText(s_.T(kPlaceholder));
        }
    // Does nothing for a field that is not being typed in. Dropping the flag also stops a refocus
    // still pending from KeepTyping or EmptyAlert.
    auto stop = [](bool& typing, engine::InputField* f) {
        if (!typing) return;
        typing = false;
        if (!f) return;
        f->Unfocus();
        f->SetInteractable(false);
    };
    stop(typingPublic_, view->PublicChatInputField.Get());
    stop(typingPrivate_, view->PrivateChatInputField.Get());
    if (!destroy) return;
    // From here on incoming batches and further presses of the close button are ignored.
    closing_ = true;
    Show(view->Block, false);
    auto p = SFSObject::NewInstance();
    p->PutBool("open", false);
    Send("$OCGC", p);
    Show(view->CloseButton, false);
    Show(view->Overlay, false);
    // These were shown again above for the case where the panel stays open, so closing has to hide
    // them once more.
    Show(view->PublicActivateButton, false);
    Show(view->PrivateActivateButton, false);
    if (auto* f = view->PublicChatInputField.Get()) f->Object()->SetActive(false);
    if (auto* f = view->PrivateChatInputField.Get()) f->Object()->SetActive(false);
    // Starts from the present position, so a panel closed while still sliding in, say at -120,
    // leaves from -120 without jumping to 0.
    SlideTo(view->Object()->Rect().AnchoredPosition().x, -kSlide, true);
}

void ChatPanelViewMediator::OnCloseButtonClicked() {
    // A second press would send the closing request again and start another slide.
    if (closing_) return;
    OnOverlayClicked(true);
    s_.Click();
}

void ChatPanelViewMediator::EmptyAlert(bool isPublic) {
    auto self = base::MakeHandle(this);
    AlertVO alert;
    alert.Text = s_.T("Mesaj alanını boş bıraktınız.");
    // The button has no action of its own; giving the focus back depends on OnComplete.
    alert.Buttons = std::vector<AlertButtonVO>{{Color::Red, s_.T("KAPAT"), nullptr}};
    // The field takes the keys again once the alert is gone.
    alert.OnComplete = [self, isPublic](std::int32_t) {
        auto* m = self.Get();
        auto* v = m ? m->View.Get() : nullptr;
        if (!v || !(isPublic ? m->typingPublic_ : m->typingPrivate_)) return;
        if (auto* f = (isPublic ? v->PublicChatInputField : v->PrivateChatInputField).Get())
            f->Focus();
    };
    ShowAlert(std::move(alert));
}

// Builds the record that addMessage shows for the user's own message without waiting for the
// server. It carries id 0, and without a logged in user it holds only the text and that id.
SFSObjectPtr ChatPanelViewMediator::LocalCopy(const std::string& text) const {
    auto r = SFSObject::NewInstance();
    auto me = s_.SmartFox ? s_.SmartFox->Me() : nullptr;
    r->PutUtfString("m", text);
    r->PutInt("id", 0);
    if (me) {
        r->PutUtfString("userId", me->Name());
        r->PutUtfString("screenName", connection::UserHelper::ScreenName(me).value_or(""));
        r->PutUtfString("Gender", connection::UserHelper::Gender(me).value_or(""));
        auto profile = SFSObject::NewInstance();
        profile->PutUtfString("thb", connection::UserHelper::PhotoThb(me).value_or(""));
        profile->PutUtfString("big", connection::UserHelper::PhotoBig(me).value_or(""));
        r->PutSFSObject("profile", profile);
        r->PutBool("isVip", connection::UserHelper::IsVIP(me));
    }
    return r;
}

void ChatPanelViewMediator::OnPublicSendButtonClicked() {
    auto* view = View.Get();
    auto* field = view ? view->PublicChatInputField.Get() : nullptr;
    if (!field) return;
    s_.Click();
    const double now = Now();
    // A press that comes too soon is ignored without an alert and the text stays in the field. The
    // time is shared with the private tab, so a message sent there delays this one too.
    if (_lastSentTime > 0 && now - _lastSentTime < kSendInterval) return;
    const std::string text = field->GetText();
    if (text.empty()) {
        EmptyAlert(true);
        return;
    }
    // Offline the request would be dropped: the text stays in the field, unsent, with no copy.
    if (!Online()) return;
    // Staff commands start with "#"; a "#" inside a sentence is just text.
    if (IsStaff() && text.front() == '#') {
        auto p = SFSObject::NewInstance();
        p->PutUtfString("cmd", text);
        Send("$GCC", p);
        // A command gets no local copy and leaves _lastSentTime alone, so it does not hold up the
        // next message.
        field->SetTextWithoutNotify("");
        return;
    }
    field->SetTextWithoutNotify("");
    // Stored only once the message is really going out; empty or offline attempts do not start the
    // interval.
    _lastSentTime = now;
    auto p = SFSObject::NewInstance();
    p->PutUtfString("m", text);
    Send("$GCM", p);
    if (auto* l = PublicList()) l->addMessage("bottom", *LocalCopy(text), true);
}

void ChatPanelViewMediator::OnPrivateSendButtonClicked() {
    auto* view = View.Get();
    auto* field = view ? view->PrivateChatInputField.Get() : nullptr;
    if (!field || !HasConversation()) return;
    s_.Click();
    if (_lastSentTime > 0 && Now() - _lastSentTime < kSendInterval) return;
    const std::string text = field->GetText();
    if (text.empty()) {
        EmptyAlert(false);
        return;
    }
    // Checked here although sendPrivateMessage checks it too: the field is emptied next, and a
    // text refused after that would be lost.
    if (!Online()) return;
    field->SetTextWithoutNotify("");
    sendPrivateMessage(text, false);
}

void ChatPanelViewMediator::sendPrivateMessage(const std::string& message, bool vibration) {
    auto* list = PrivateList();
    if (!list || !HasConversation() || !Online()) return;
    const double now = Now();
    if (vibration) {
        // Vibrations have their own, separate interval, and a refusal is explained by an alert.
        // The check comes before any time is stored, so a refused attempt does not extend the
        // wait.
        if (_lastVibrationTime > 0 && now - _lastVibrationTime < kVibrationInterval) {
            AlertVO alert;
            alert.Text = s_.T("Bu kadar sık titreşim gönderemezsiniz!");
            alert.Buttons = std::vector<AlertButtonVO>{{Color::Red, s_.T("KAPAT"), nullptr}};
            ShowAlert(std::move(alert));
            return;
        }
        _lastVibrationTime = now;
    }
    // Set for vibrations as well: after one at 50.0, the send buttons ignore presses until 50.0 +
    // kSendInterval.
    _lastSentTime = now;
    auto p = SFSObject::NewInstance();
    p->PutUtfString("receiverId", list->receiverId);
    p->PutUtfString("m", message);
    if (vibration) p->PutBool("v", true);
    Send("$PCM", p);
    // The copy repeats the receiver and the vibration mark of the request, so the list is given
    // the same details the server gets.
    auto copy = LocalCopy(message);
    copy->PutUtfString("receiverId", list->receiverId);
    if (vibration) copy->PutBool("v", true);
    list->addMessage("bottom", *copy, true);
}

// Takes the untranslated text and translates it here. The command is sent only from the "Evet"
// button, which also hides the staff buttons; "Hayır" has no action.
void ChatPanelViewMediator::StaffConfirm(const std::string& text, const std::string& command) {
    auto self = base::MakeHandle(this);
    AlertVO alert;
    alert.Text = s_.T(text);
    alert.Buttons = std::vector<AlertButtonVO>{{Color::Red, s_.T("Hayır"), nullptr},
                                               {Color::Green, s_.T("Evet"), [self, command] {
                                                    auto* m = self.Get();
                                                    if (!m) return;
                                                    auto p = SFSObject::NewInstance();
                                                    p->PutUtfString("cmd", command);
                                                    m->Send("$GCC", p);
                                                    if (auto* v = m->View.Get())
                                                        Show(v->ActionButtonsContainer, false);
                                                }}};
    ShowAlert(std::move(alert));
}

void ChatPanelViewMediator::OnBlockButtonClicked() {
    auto* list = PrivateList();
    if (!list || !HasConversation()) return;
    // The receiver and the direction are copied when the alert opens. The conversation may change
    // while it is on screen, and the answer must apply to the person named in the text.
    const std::string receiver = list->receiverId;
    const bool unblock = PrivateUserIsBlocked;
    AlertVO alert;
    alert.Text = unblock ? s_.T("{0} isimli kişinin engelini kaldırmak istediğinize emin misiniz?",
                                {list->receiverScreenName})
                         : s_.T("{0} isimli kişiyi engellemek istediğinize emin misiniz?",
                                {list->receiverScreenName});
    // The callback keeps this service itself, so the answer can be carried out without the
    // mediator.
    auto neighbours = neighbours_;
    alert.Buttons = std::vector<AlertButtonVO>{{Color::Green, s_.T("EVET"),
                                                [neighbours, receiver, unblock] {
                                                    // For a blocked user unblock is true, so Block
                                                    // receives false and lifts the block. The label is
                                                    // not changed here but in OnUserBlocked, when the
                                                    // change is reported.
                                                    if (neighbours)
                                                        neighbours->Block(receiver, !unblock);
                                                }},
                                               {Color::Red, s_.T("HAYIR"), nullptr}};
    ShowAlert(std::move(alert));
    s_.Click();
}

// The flag and the label must change together: the label names what the next press will do, and
// OnBlockButtonClicked decides from the flag.
void ChatPanelViewMediator::privateChatBlockButtonBlock(bool active) {
    PrivateUserIsBlocked = active;
    if (auto* v = View.Get())
        SetLabel(v->UserBlockUnBlockButton, active ? s_.T("Engeli Aç") : s_.T("Engelle"));
}

void ChatPanelViewMediator::OnComplaintButtonClicked() {
    auto* list = PrivateList();
    std::string user = list ? list->receiverId : std::string();
    // With no conversation chosen, "-1" is passed on as "0"; a real id, or an empty one, goes
    // through unchanged.
    if (user == "-1") user = "0";
    if (neighbours_) neighbours_->OpenReport(user);
    s_.Click();
}

void ChatPanelViewMediator::openComplaint(std::int32_t messageId, bool isPublic) {
    MessageComplaintIsPublic = isPublic;
    MessageComplaintMessageId = messageId;
    // Each complaint starts at the first type, so the choice made for an earlier message does not
    // carry over.
    MessageComplaintSelectType(0);
    if (auto* v = View.Get()) Show(v->MessageComplaint, true);
}

void ChatPanelViewMediator::MessageComplaintSelectType(int id) {
    MessageComplaintType = id;
    auto* v = View.Get();
    if (!v) return;
    // Exactly the check at the chosen position is shown and the others are hidden, so the types
    // exclude each other.
    for (size_t j = 0; j < v->MessageComplaintTypeCheck.size(); ++j)
        Show(v->MessageComplaintTypeCheck[j], int(j) == id);
}

void ChatPanelViewMediator::OnMessageComplaintSend() {
    auto p = SFSObject::NewInstance();
    p->PutInt("mid", MessageComplaintMessageId);
    // Positions count from 0 but the request counts from 1: the first button sends 1, the third
    // sends 3.
    p->PutInt("t", MessageComplaintType + 1);
    p->PutBool("p", MessageComplaintIsPublic);
    Send("$SCC", p);
    // The box closes at once, without waiting for an answer.
    if (auto* v = View.Get()) Show(v->MessageComplaint, false);
}

void ChatPanelViewMediator::SetUser(const std::string& name, const std::string& screenName,
                                    const std::string& photoThb, const std::string& photoBig,
                                    bool online, const std::string& gender, std::int32_t gift) {
    // Only passes the profile on; without the neighbours service the call has no effect.
    if (neighbours_)
        neighbours_->OpenProfile(name, screenName, photoThb, photoBig, online, gender, gift);
}

}  // namespace kolvar::chat
