/*
 * Runs the private-chat window and its partner rows, which talk to each other through signals. A
 * click on a row dispatches a switch by user name; the window then loads that conversation while
 * the rows restyle themselves. Closing a row dispatches a close, on which the window clears the
 * chat and moves to another row or destroys itself. The conversation on show is named by
 * activeUser_, and buttons_ maps user names to rows. Injection has to come before registration,
 * because OnRegister subscribes only to signals it already holds.
 */
#include "chat/PrivateChatViewMediator.h"

#include <algorithm>

#include "chat/ChatItemModel.h"
#include "connection/UserHelper.h"
#include "framework/Platform.h"
#include "framework/PreferenceStoreService.h"
#include "framework/RoutineRunnerService.h"
#include "framework/Widgets.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/InputState.h"

namespace kolvar::chat {

using framework::AlertButtonVO;
using framework::AlertVO;
using table::Optional;

namespace {

// This and the two helpers below skip a handle that resolves to nothing, so a layout without some
// widget still registers.
template <typename F>
void OnClick(const base::Handle<engine::Button>& b, F&& f) {
    if (auto* x = b.Get()) x->onClick.AddListener(std::forward<F>(f));
}
void SetText(const base::Handle<engine::Text>& t, const std::string& s) {
    if (auto* x = t.Get()) x->SetText(s);
}
void Enable(const base::Handle<engine::Button>& b, bool on) {
    if (auto* x = b.Get()) x->SetInteractable(on);
}

}  // namespace

// Accepts a hash sign followed by six or eight hex digits: "#FF0000" has 7 characters and passes,
// "red" fails on its length. The text is pasted into a rich-text tag, so nothing else may get
// through. The cast matters because isxdigit is undefined for negative char values.
bool IsHexColour(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    return std::all_of(text.begin() + 1, text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

void PrivateChatViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    chat_ = Optional<connection::IChatService>(in);
    showResult_ = Optional<connection::ShowChatResultMessageSignal>(in);
    showAlert_ = Optional<framework::ShowAlertSignal>(in);
    closeUsers_ = Optional<CloseUsersChatPanelSignal>(in);
    switchUsers_ = Optional<SwitchToUsersChatPanelSignal>(in);
    privateMessage_ = Optional<PrivateMessageSignal>(in);
    vibration_ = Optional<VibrationReceivedSignal>(in);
    userEnter_ = Optional<connection::SmartFoxUserEnterRoomSignal>(in);
    userExit_ = Optional<connection::SmartFoxUserExitRoomSignal>(in);
    routines_ = Optional<framework::IRoutineRunnerService>(in);
}

double PrivateChatViewMediator::Now() const {
    auto* v = View.Get();
    return v ? v->GetScene().GetTime().RealTimeSinceStart() : 0;
}

// Counts only handles that still resolve, so a line object destroyed elsewhere is not included.
size_t PrivateChatViewMediator::LineCount() const {
    return size_t(
        std::count_if(lines_.begin(), lines_.end(), [](const auto& h) { return bool(h); }));
}

// Subscribes to the signals, wires the widgets and leaves the window hidden; Check decides a frame
// later whether it is shown or destroyed. The lambdas capture a handle rather than this and
// resolve it on each call, since a callback may arrive after the mediator is gone.
void PrivateChatViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    using M = PrivateChatViewMediator;
    auto self = base::MakeHandle(this);
    if (closeUsers_) closeUsers_->AddListener(this, &M::CloseConversation);
    if (switchUsers_) switchUsers_->AddListener(this, &M::SwitchToUser);
    if (privateMessage_)
        privateMessage_->AddListener(self, [self](const gameserver::UserPtr& sender,
                                                  const connection::PrivateChatMessageVO&) {
            auto* m = self.Get();
            if (!m || !sender) return;
            // A sender without a row gets one that blinks. The text itself is drawn only if that
            // sender's conversation is open; otherwise it is read from the chat service when the
            // user switches to it.
            if (!m->buttons_.count(sender->Name()))
                m->MakeRow(sender->Name(), connection::UserHelper::ScreenName(sender).value_or(""),
                           true);
            if (sender->Name() == m->activeUser_) m->UpdateChatMessages(false);
        });
    if (vibration_)
        vibration_->AddListener(self, [self](const gameserver::UserPtr& sender) {
            auto* m = self.Get();
            if (!m || !sender || sender->Name() != m->activeUser_) return;
            // The preference defaults to 1, so a user who never set it gets the buzz; only a
            // stored 0 silences both sound and shake.
            auto* prefs = framework::Platform::Current().preferences;
            if (prefs && prefs->GetInt("vibration", 1) == 0) return;
            m->s_.Play(table::PanelServices::Clip(&framework::Sounds::Vibration, "Vibration"));
            auto* v = m->View.Get();
            auto* tweens = m->s_.Tweens();
            if (!v || !tweens) return;
            // The tween outlives this call, so its callbacks hold a handle to the rect: once that
            // is gone the getter yields zero and the setter does nothing.
            auto rect = v->Object()->Rect().RectHandle();
            tween::ShakeSettings shake;
            shake.duration = 1;
            shake.vibrato = 10;
            shake.randomness = 90;
            shake.fadeOut = true;
            tweens->Shake2D(
                rect, tween::Property::AnchoredPosition,
                [rect] {
                    auto p = rect ? rect->AnchoredPosition() : engine::Vector2{};
                    return std::array<float, 2>{p.x, p.y};
                },
                [rect](const std::array<float, 2>& p) {
                    if (auto* r = rect.Get()) r->SetAnchoredPosition({p[0], p[1]});
                },
                {40, 40}, shake);
        });
    // Entering and leaving share one handler because OnPresence does not care which happened; the
    // switch it triggers looks up again whether the partner is in the room.
    auto presence = [self](const gameserver::RoomPtr& room, const gameserver::UserPtr& user,
                           const gameserver::EventPtr&) {
        if (auto* m = self.Get()) m->OnPresence(room, user);
    };
    if (userEnter_) userEnter_->AddListener(self, presence);
    if (userExit_) userExit_->AddListener(self, presence);

    view->Object()->SetActive(false);
    OnClick(view->SendButton, [self] {
        if (auto* m = self.Get()) m->Send();
    });
    if (auto* f = view->ChatInputField.Get())
        f->onSubmit.AddListener([self](const std::string&) {
            if (auto* m = self.Get()) m->Send();
        });
    OnClick(view->VibrationButton, [self] {
        if (auto* m = self.Get()) m->SendVibration();
    });
    OnClick(view->ActivateButton, [self] {
        if (auto* m = self.Get()) m->StartInput();
    });
    OnClick(view->ReportButton, [self] {
        auto* m = self.Get();
        if (!m) return;
        m->s_.Click();
        if (m->s_.Views)
            if (const auto* type = engine::ComponentRegistry::Global().Find("ReportView"))
                m->s_.Views->Create(type->type);
    });
    OnClick(view->MinimizeButton, [self] {
        auto* m = self.Get();
        auto* v = m ? m->View.Get() : nullptr;
        if (!v) return;
        m->s_.Click();
        // Minimising toggles the conversation panel alone, so a second click brings it back and
        // the window object stays active.
        if (auto* p = v->ChatPanel.Get()) p->SetActive(!p->ActiveSelf());
    });
    OnClick(view->CloseButton, [self] {
        auto* m = self.Get();
        auto* v = m ? m->View.Get() : nullptr;
        if (!v) return;
        m->s_.Click();
        // Hides the window without destroying it or clearing any chat, so ShowSignal can bring it
        // back as it was.
        v->Object()->SetActive(false);
    });
    if (auto* move = view->MoveButton.Get()) {
        auto* handlers = move->Find<framework::UIPointerHandlers>();
        if (!handlers) handlers = move->Add<framework::UIPointerHandlers>();
        handlers->PointerDown = [self](const engine::PointerEventData& d) {
            auto* m = self.Get();
            auto* v = m ? m->View.Get() : nullptr;
            auto* parent = v ? v->Object()->Parent() : nullptr;
            if (!parent) return;
            auto& scene = v->GetScene();
            // Converts screen pixels to the parent's units: on a screen 1920 wide with a parent
            // 1280 wide, a pointer at 960 becomes 640. With the window at 600 the stored
            // difference is 40, which Update subtracts again so that the window does not jump to
            // the pointer.
            engine::Vector2 scaled{
                d.position.x * parent->Rect().Width() / float(scene.ScreenWidth()),
                d.position.y * parent->Rect().Height() / float(scene.ScreenHeight())};
            m->mouseDiff_ = scaled - v->Object()->Rect().AnchoredPosition();
            m->moveButtonDown_ = true;
        };
        handlers->PointerUp = [self](const engine::PointerEventData&) {
            if (auto* m = self.Get()) m->moveButtonDown_ = false;
        };
    }
    // SwitchToUser can call EndInput before StartInput has ever run, so a position to restore must
    // exist from the start.
    previousPosition_ = view->Object()->Rect().AnchoredPosition();
    if (auto* t = view->OverlayTemplate.Get(); t && view->Object()->Parent()) {
        // The overlay is copied under the window's parent, beside the window and not inside it. It
        // therefore has to be switched on and off separately, and OnRemove destroys it explicitly.
        auto* overlay = view->GetScene().Copy(*t, view->Object()->Parent());
        if (overlay) {
            overlay->SetActive(false);
            overlay_ = overlay->ObjectHandle();
            if (auto* b = overlay->Find<engine::Button>())
                b->onClick.AddListener([self] {
                    if (auto* m = self.Get()) m->EndInput();
                });
        }
    }
    view->ShowSignal.AddListener(self, [self] {
        auto* m = self.Get();
        if (auto* v = m ? m->View.Get() : nullptr) v->Object()->SetActive(true);
    });
    view->OpenUsersPanelSignal.AddListener(self, [self](const gameserver::UserPtr& user) {
        auto* m = self.Get();
        if (!m || !user) return;
        // The row is made before the switch is dispatched, so SwitchToUser finds it and marks it
        // active instead of adding a blinking one.
        m->MakeRow(user->Name(), connection::UserHelper::ScreenName(user).value_or(""), false);
        if (m->switchUsers_) m->switchUsers_->Dispatch(user->Name());
    });
    SetText(view->BlockButtonText, s_.T("Engelle"));
    SetText(view->VibrationButtonText, s_.T("Titreşim"));
    SetText(view->ReportButtonText, s_.T("Ş"));
    SetText(view->SendButtonText, s_.T("Gönder"));
    SetText(view->UserListTitle, s_.T("Sohbet Listesi"));
    if (auto* f = view->ChatInputField.Get())
        if (auto* p = f->Placeholder()) p->SetText(s_.T("Mesajınızı giriniz..."));
    if (routines_) check_ = routines_->StartRoutine(Check(View));
}

// Decides what the new window opens on. The view handle is taken by value so that it lives in the
// coroutine's frame, and it is resolved again after each wait because the window may have been
// destroyed meanwhile.
engine::Routine PrivateChatViewMediator::Check(base::Handle<PrivateChatView> view) {
    // Waiting a frame means that a User assigned just after the window was created is still taken
    // into account below.
    co_await engine::NextFrame{};
    auto* v = view.Get();
    if (!v) co_return;
    auto* chats = chat_ ? &chat_->GetPrivateChats() : nullptr;
    // With neither a requested partner nor a stored chat there is nothing to show, and the window
    // destroys itself without having become visible.
    if (!v->User && (!chats || chats->empty())) {
        if (s_.Views) s_.Views->Destroy(*v);
        co_return;
    }
    auto me = s_.SmartFox ? s_.SmartFox->Me() : nullptr;
    if (chats)
        for (const auto& [id, chat] : *chats)
            if (chat && chat->User && chat->User != me)
                MakeRow(chat->User->Name(), chat->Name, false);
    co_await engine::NextFrame{};
    v = view.Get();
    if (!v) co_return;
    std::string open;
    // A requested partner takes precedence over the first stored chat. MakeRow ignores a name that
    // already has a row, so a partner who is also among the stored chats is not listed twice.
    if (v->User && v->User != me) {
        MakeRow(v->User->Name(), connection::UserHelper::ScreenName(v->User).value_or(""), false);
        open = v->User->Name();
    } else if (chats && !chats->empty() && chats->begin()->second && chats->begin()->second->User) {
        open = chats->begin()->second->User->Name();
    }
    if (!open.empty() && switchUsers_) switchUsers_->Dispatch(open);
    v->Object()->SetActive(true);
}

// Removes the listeners registered with a raw this pointer, which must not be called once the
// mediator is gone; the lambdas check their handle instead.
void PrivateChatViewMediator::OnRemove() {
    using M = PrivateChatViewMediator;
    if (closeUsers_) closeUsers_->RemoveListener(this, &M::CloseConversation);
    if (switchUsers_) switchUsers_->RemoveListener(this, &M::SwitchToUser);
    if (auto* o = overlay_.Get()) o->GetScene().Destroy(o);
}

// Follows the pointer on each frame while the move button is held, using the same scaling as
// PointerDown. The two must stay alike, or mouseDiff_ would be in other units than the position it
// is subtracted from.
void PrivateChatViewMediator::Update() {
    auto* v = View.Get();
    if (!v || !moveButtonDown_) return;
    auto* parent = v->Object()->Parent();
    if (!parent) return;
    auto& scene = v->GetScene();
    auto p = engine::InputState::Current().PointerPosition();
    engine::Vector2 scaled{p.x * parent->Rect().Width() / float(scene.ScreenWidth()),
                           p.y * parent->Rect().Height() / float(scene.ScreenHeight())};
    v->Object()->Rect().SetAnchoredPosition(scaled - mouseDiff_);
}

// Adds a partner's row once per id; for a known id it does nothing, so an existing row keeps its
// blink state. The row enters buttons_ only after the copy and its view were found, so a failed
// copy can be tried again later.
void PrivateChatViewMediator::MakeRow(const std::string& id, const std::string& name, bool blink) {
    auto* v = View.Get();
    if (!v || buttons_.count(id)) return;
    auto* t = v->UserItemTemplate.Get();
    auto* content = v->UserListScroller ? v->UserListScroller->Content() : nullptr;
    if (!t || !content) return;
    auto* copy = v->GetScene().Copy(*t, &content->Object());
    auto* row = copy ? copy->Find<PrivateChatUserItemView>() : nullptr;
    if (!row) return;
    copy->SetActive(true);
    // The row's mediator reads Id when a click or signal arrives, not at registration, so it may
    // be set after the copy is activated.
    row->Id = id;
    SetText(row->UsernameText, EscapeChatText(name));
    row->UnreadAnimation(blink);
    buttons_[id] = base::MakeHandle(row);
}

// Handles the switch signal, whether it came from a row, from Check or from OnPresence. It first
// reopens a minimised panel, and for the conversation already on show it stops there, leaving
// lines and draft untouched.
void PrivateChatViewMediator::SwitchToUser(const std::string& id) {
    auto* v = View.Get();
    if (!v) return;
    if (auto* p = v->ChatPanel.Get()) p->SetActive(true);
    if (id == activeUser_) return;
    activeUser_ = id;
    auto user = s_.SmartFox ? s_.SmartFox->Client().GetUserByName(id) : nullptr;
    if (user)
        SetText(v->UsernameText,
                EscapeChatText(connection::UserHelper::ScreenName(user).value_or("")));
    if (auto it = buttons_.find(id); it != buttons_.end() && it->second) {
        it->second->SetActive(true);
    } else if (user && !(s_.SmartFox && s_.SmartFox->IsItMe(user))) {
        MakeRow(id, connection::UserHelper::ScreenName(user).value_or(""), true);
    }
    if (auto* p = v->ProfilePicture.Get()) p->SetTexture(nullptr);
    UpdateChatMessages(true);
    auto room = s_.Rooms ? s_.Rooms->CurrentRoom() : nullptr;
    // True only if the client knows the partner and both share the current room. Otherwise typing
    // ends, the draft is dropped and the buttons are disabled, while the old lines stay readable.
    bool here = user && room && room->ContainsUser(user);
    if (auto* f = v->ChatInputField.Get()) {
        if (!here) {
            EndInput();
            f->SetTextWithoutNotify("");
        }
        if (auto* p = f->Placeholder())
            p->SetText(here ? s_.T("Mesajınızı giriniz...")
                            : s_.T("Bu kullanıcı şuan çevrimdışı."));
    }
    for (auto* b : {&v->ActivateButton, &v->SendButton, &v->BlockButton, &v->VibrationButton})
        Enable(*b, here);
}

// Takes finished rich text, so callers must escape user input beforehand. The handle is kept in
// lines_ so that UpdateChatMessages can destroy the line later.
void PrivateChatViewMediator::AddLine(const std::string& richText) {
    auto* v = View.Get();
    auto* t = v ? v->ChatItemTemplate.Get() : nullptr;
    auto* content = v && v->ChatListScroller ? v->ChatListScroller->Content() : nullptr;
    if (!t || !content) return;
    auto* line = v->GetScene().Copy(*t, &content->Object());
    if (!line) return;
    line->SetActive(true);
    if (auto* text = line->Find<engine::Text>()) {
        text->SetRichText(true);
        text->SetText(richText);
    }
    lines_.push_back(line->ObjectHandle());
    auto scroller = v->ChatListScroller;
    // Scrolls to the end now and again 0.2 s later, so that a content height which settles only
    // after this call still ends at the newest line.
    scroller->SetNormalizedPosition({0, 0});
    if (auto* tweens = s_.Tweens())
        tweens->Delay(scroller, 0.2, [scroller] {
            if (auto* s = scroller.Get()) s->SetNormalizedPosition({0, 0});
        });
}

// Draws the messages of the open conversation that are not on screen yet. messages_ remembers them
// by index, so it must be emptied together with lines_, and the scheme holds only while the list
// grows at its end. A conversation without a stored chat just empties the window.
void PrivateChatViewMediator::UpdateChatMessages(bool clear) {
    auto chat = chat_ ? chat_->GetPrivateChat(activeUser_) : nullptr;
    if (!chat || clear) {
        messages_.clear();
        for (auto& h : lines_)
            if (auto* o = h.Get()) o->GetScene().Destroy(o);
        lines_.clear();
        if (!chat) return;
    }
    const size_t count = chat->Messages.size();
    // Starts at the last kShownLines messages; the comparison keeps the unsigned subtraction from
    // wrapping on short lists. If the limit were 50, 120 messages would start at index 70. After
    // one more the loop runs from 71 to 120, and only 120 is new to messages_ and gets drawn.
    for (size_t i = count > kShownLines ? count - kShownLines : 0; i < count; ++i) {
        if (!messages_.insert(i).second) continue;
        const auto& m = chat->Messages[i];
        std::string line;
        // Names, texts and colours all end up in one rich-text string. Names and texts are
        // therefore escaped, and a colour that fails the check is left out along with its closing
        // tag.
        const bool nick = IsHexColour(m.NickColor), colour = IsHexColour(m.Color);
        if (nick) line += "<color=" + m.NickColor + ">";
        line += EscapeChatText(m.Name);
        if (nick) line += "</color>";
        line += ": ";
        if (colour) line += "<color=" + m.Color + ">";
        line += EscapeChatText(m.Message);
        if (colour) line += "</color>";
        AddLine(line);
    }
}

// Sends the draft to the open conversation, from either the button or the keyboard's submit.
void PrivateChatViewMediator::Send() {
    auto* v = View.Get();
    auto* f = v ? v->ChatInputField.Get() : nullptr;
    if (!f) return;
    // A lastSentTime_ of zero means nothing was sent yet. A send that comes too early returns
    // before the field is cleared, so the draft survives; one at exactly kSendInterval goes
    // through.
    if (lastSentTime_ > 0 && Now() - lastSentTime_ < kSendInterval) return;
    const std::string text = f->GetText();
    f->SetTextWithoutNotify("");
    // An empty draft raises an alert and returns before lastSentTime_ is set, so it does not delay
    // the next real message.
    if (text.empty()) {
        AlertVO alert;
        alert.Text = s_.T("Mesaj alanını boş bıraktınız.");
        alert.Buttons = std::vector<AlertButtonVO>{
            {AlertButtonVO::AlertButtonColor::Red, s_.T("KAPAT"), nullptr}};
        if (showAlert_) showAlert_->Dispatch(std::make_shared<const AlertVO>(std::move(alert)));
        return;
    }
    lastSentTime_ = Now();
    auto result = chat_ ? chat_->Send(activeUser_, text) : connection::ChatSendResult::None;
    if (showResult_) showResult_->Dispatch(result);
    s_.Click();
}

void PrivateChatViewMediator::SendVibration() {
    if (activeUser_.empty()) return;
    // Unlike in Send, a buzz at exactly the interval is still refused. The refusal is added as a
    // line on screen only, not to the stored chat, so it disappears at the next full redraw. It
    // does not restart the wait either.
    if (lastVibrationSentTime_ > 0 && Now() - lastVibrationSentTime_ <= kVibrationInterval) {
        AddLine("<color=#FF0000>" + s_.T("Bu sıklıkla titreşim gönderemezsiniz.") + "</color>");
        return;
    }
    lastVibrationSentTime_ = Now();
    auto result = chat_ ? chat_->SendVibration(activeUser_) : connection::ChatSendResult::None;
    if (showResult_) showResult_->Dispatch(result);
    s_.Click();
}

// Closing a conversation in the background only clears its chat and its entry. For the open one,
// the entry must be erased before the loop, which could otherwise pick the row being closed as the
// next to show. With no live row left, the window is destroyed.
void PrivateChatViewMediator::CloseConversation(const std::string& id) {
    if (chat_) chat_->ClearChat(id);
    buttons_.erase(id);
    if (id != activeUser_) return;
    for (const auto& [name, row] : buttons_)
        if (row) {
            if (switchUsers_) switchUsers_->Dispatch(row->Id);
            return;
        }
    if (auto* v = View.Get(); v && s_.Views) s_.Views->Destroy(*v);
}

void PrivateChatViewMediator::OnPresence(const gameserver::RoomPtr& room,
                                         const gameserver::UserPtr& user) {
    auto current = s_.Rooms ? s_.Rooms->CurrentRoom() : nullptr;
    if (!room || room != current || !user || user->Name() != activeUser_) return;
    // SwitchToUser ignores an id equal to activeUser_, so the field is emptied first to force a
    // full refresh of the input and buttons. The copy is needed because the name would be lost
    // with it.
    const std::string id = activeUser_;
    activeUser_.clear();
    if (switchUsers_) switchUsers_->Dispatch(id);
}

void PrivateChatViewMediator::StartInput() {
    auto* v = View.Get();
    if (!v) return;
    if (auto* o = overlay_.Get()) o->SetActive(true);
    if (auto* a = v->ActivateButton.Get()) a->Object()->SetActive(false);
    // The position must be saved before the move to kInputY, since EndInput puts the window back
    // there. The field is made interactable before it is given focus.
    previousPosition_ = v->Object()->Rect().AnchoredPosition();
    v->Object()->Rect().SetAnchoredY(kInputY);
    if (auto* f = v->ChatInputField.Get()) {
        f->SetInteractable(true);
        f->Focus();
    }
    s_.Click();
}

// Undoes StartInput: hides the overlay, shows the activate button again, restores the position and
// locks the field until the next start.
void PrivateChatViewMediator::EndInput() {
    auto* v = View.Get();
    if (!v) return;
    if (auto* o = overlay_.Get()) o->SetActive(false);
    if (auto* a = v->ActivateButton.Get()) a->Object()->SetActive(true);
    v->Object()->Rect().SetAnchoredPosition(previousPosition_);
    if (auto* f = v->ChatInputField.Get()) {
        f->Unfocus();
        f->SetInteractable(false);
    }
}

// ---- rows ----

void PrivateChatUserItemViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    closeUsers_ = Optional<CloseUsersChatPanelSignal>(in);
    switchUsers_ = Optional<SwitchToUsersChatPanelSignal>(in);
    privateMessage_ = Optional<PrivateMessageSignal>(in);
}

void PrivateChatUserItemViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    using M = PrivateChatUserItemViewMediator;
    if (switchUsers_) switchUsers_->AddListener(this, &M::OnSwitch);
    if (privateMessage_) privateMessage_->AddListener(this, &M::OnMessage);
    auto self = base::MakeHandle(this);
    if (auto* b = view->Object()->Find<engine::Button>())
        b->onClick.AddListener([self] {
            auto* m = self.Get();
            auto* v = m ? m->View.Get() : nullptr;
            if (!v) return;
            m->s_.Click();
            v->UnreadAnimation(false);
            if (m->switchUsers_) m->switchUsers_->Dispatch(v->Id);
        });
    OnClick(view->CloseButton, [self] {
        auto* m = self.Get();
        auto* v = m ? m->View.Get() : nullptr;
        if (!v) return;
        m->s_.Click();
        // Id and signal are copied first because they belong to the row and mediator that Destroy
        // takes down; neither pointer may be used afterwards. The close is dispatched last, so the
        // window reacts when the row is already on its way out.
        const std::string id = v->Id;
        auto closeUsers = m->closeUsers_;
        v->GetScene().Destroy(v->Object());
        if (closeUsers) closeUsers->Dispatch(id);
    });
}

void PrivateChatUserItemViewMediator::OnRemove() {
    using M = PrivateChatUserItemViewMediator;
    if (switchUsers_) switchUsers_->RemoveListener(this, &M::OnSwitch);
    if (privateMessage_) privateMessage_->RemoveListener(this, &M::OnMessage);
}

// Each registered row hears the switch and compares the id with its own. A row that is not chosen
// drops to its read look, unless it is blinking: then it is left alone, so that its unread mark is
// not lost.
void PrivateChatUserItemViewMediator::OnSwitch(const std::string& id) {
    auto* v = View.Get();
    if (!v) return;
    if (id == v->Id) {
        v->UnreadAnimation(false);
        v->SetActive(true);
    } else if (!v->HasUnreadAnimation()) {
        v->SetActive(false);
    }
}

void PrivateChatUserItemViewMediator::OnMessage(const gameserver::UserPtr& sender,
                                                const connection::PrivateChatMessageVO&) {
    auto* v = View.Get();
    // The active row does not blink, because its conversation is already on screen. The test reads
    // the sprite, so it depends on OnSwitch having set it.
    if (v && sender && sender->Name() == v->Id && !v->ShowsActive()) v->UnreadAnimation(true);
}

}  // namespace kolvar::chat
