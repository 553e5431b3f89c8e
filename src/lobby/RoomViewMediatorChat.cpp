// The salon chat of the salon room screen: collapsed to its button, open with the panel of lines
// slid up, or typing with the input lifted above the keyboard. Sends go through the chat service;
// the server echoes every public message to the room, the sender's own included.

#include "connection/UserHelper.h"
#include "framework/AlertVO.h"
#include "framework/ChatLine.h"
#include "framework/Platform.h"
#include "lobby/HomeViewMediator.h"
#include "lobby/RoomViewMediator.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::lobby {

namespace {

// Both placeholders are passed through T by SetPlaceholder, so these strings are also the keys of
// their translations.
constexpr const char* kIdlePlaceholder = "Sohbet etmek için tıklayınız...";
constexpr const char* kTypingPlaceholder = "Mesajınızı giriniz...";
constexpr double kOpenSeconds = 0.3;
// An animated collapse runs these two one after the other, so OpenChat is refused for about 0.4 +
// 0.5 = 0.9 seconds.
constexpr double kContainerDownSeconds = 0.4;
constexpr double kPanelDownSeconds = 0.5;

// A handle that resolves to nothing is skipped, so a view lacking one of its buttons still sets up
// the others.
template <typename F>
void OnClick(const base::Handle<engine::Button>& button, F&& f) {
    if (auto* b = button.Get()) b->onClick.AddListener(std::forward<F>(f));
}
void SetActive(const base::Handle<engine::SceneObject>& o, bool on) {
    if (auto* object = o.Get()) object->SetActive(on);
}
template <typename T>
void SetActive(const base::Handle<T>& c, bool on) {
    if (auto* component = c.Get()) component->Object()->SetActive(on);
}
// RectTransform's Object() is used as a reference here, not a pointer as in the template above;
// being no template, this overload wins for such handles.
void SetActive(const base::Handle<engine::RectTransform>& r, bool on) {
    if (auto* rect = r.Get()) rect->Object().SetActive(on);
}
bool Active(const base::Handle<engine::SceneObject>& o) {
    return o && o->ActiveSelf();
}
template <typename T>
bool Active(const base::Handle<T>& c) {
    return c && c->Object()->ActiveSelf();
}
bool Active(const base::Handle<engine::RectTransform>& r) {
    return r && r->Object().ActiveSelf();
}

// The anchored y that puts the panel just below its place: a panel 600 high goes to -(600 + 30) =
// -630.
float HiddenPanelY(const engine::RectTransform& panel) {
    return -(panel.Height() + RoomViewMediator::kPanelBelowMargin);
}

}  // namespace

// The collapse switches the overlay off at once and the container only at its end, so this turns
// false as soon as a collapse starts.
bool RoomViewMediator::ChatOpen() const {
    auto* view = View.Get();
    return view && Active(view->ChatContainer) && Active(view->ChatOverlay);
}

// Without a view the time is 0, the value that SendChat also reads as "nothing sent yet".
double RoomViewMediator::GameTime() const {
    auto* view = View.Get();
    return view ? view->Object()->GetScene().GetTime().TimeSinceStart() : 0.0;
}

void RoomViewMediator::SetPlaceholder(const std::string& text) {
    auto* view = View.Get();
    if (auto* input = view ? view->ChatInput.Get() : nullptr)
        if (auto* placeholder = input->Placeholder()) placeholder->SetText(T(text));
}

// Brings the chat to its collapsed state before hooking the buttons, with the panel parked at the
// hidden position from which OpenChat slides it up.
void RoomViewMediator::SetUpChat() {
    auto* view = View.Get();
    if (!view) return;
    if (auto* panel = view->ChatMessageContainer.Get())
        panel->SetAnchoredPosition({0, HiddenPanelY(*panel)});
    // Not animated, so waitAnimation stays false and the first tap on a chat button is not
    // refused.
    CollapseChat(false);
    if (auto* overlay = view->ChatOverlay.Get())
        if (auto* button = overlay->Find<engine::Button>())
            button->onClick.AddListener([this] { CollapseChat(true); });
    OnClick(view->ChatSendButton, [this] { SendChat(); });
    OnClick(view->ChatActivateButton, [this] { OpenChat(); });
    OnClick(view->ChatActivateInRoomViewButton, [this] { OpenChat(); });
    if (auto* input = view->ChatInput.Get()) {
        // The field takes keys only while typing; Return sends then.
        input->SetInteractable(false);
        input->onSubmit.AddListener([this](const std::string&) {
            if (_nativeEdit) SendChat();
        });
    }
    SetPlaceholder(kIdlePlaceholder);
}

// Works in two stages told apart by what is active: with the overlay or the activate button off it
// opens the panel and returns; with both on it goes over to typing. CollapseChat switches the
// overlay off and the button on, so the next call starts at the first stage again.
void RoomViewMediator::OpenChat() {
    auto* view = View.Get();
    // The end of a running collapse switches the container and panel off, which would hide a chat
    // opened in the meantime.
    if (!view || waitAnimation) return;
    SetActive(view->ChatContainer, true);
    // Typing hides the activate button, so a call from the other chat button while typing lands
    // here too and brings the button back.
    if (!Active(view->ChatOverlay) || !Active(view->ChatActivateButton)) {
        SetActive(view->ChatOverlay, true);
        SetActive(view->ChatMessageContainer, true);
        SetActive(view->ChatActivateButton, true);
        auto* tweens = framework::Platform::Current().tweens;
        if (auto* panel = view->ChatMessageContainer.Get(); panel && tweens) {
            // A tween still moving the panel would compete with the new one for its y.
            tweens->KillTweensOf(base::MakeHandle(panel));
            tween::MoveAnchoredY(*tweens, *panel, kPanelOpenY, kOpenSeconds)
                .SetEase(tween::Ease::OutBack);
        }
        return;
    }
    // A second tap: typing, with the input above the keyboard.
    SetActive(view->ChatActivateButton, false);
    // Lifts the input to y = 375; the animated collapse brings it down to 20.
    if (auto* container = view->ChatContainer.Get())
        container->SetAnchoredPosition(kTypingPosition);
    // Already typing: the container is put back in place, but the field keeps its state and its
    // text.
    if (_nativeEdit) return;
    SetPlaceholder(kTypingPlaceholder);
    if (auto* input = view->ChatInput.Get()) {
        // Set only when there is a field, since CollapseChat takes this flag as the sign that it
        // has a field to release.
        _nativeEdit = true;
        input->SetInteractable(true);
        input->Focus();
    }
}

// Overlay, button and field change at once; with animated set, the container then slides down, the
// panel follows, and only then are both switched off. waitAnimation spans the whole sequence.
void RoomViewMediator::CollapseChat(bool animated) {
    auto* view = View.Get();
    if (!view) return;
    if (animated) waitAnimation = true;
    SetActive(view->ChatOverlay, false);
    SetActive(view->ChatActivateButton, true);
    if (_nativeEdit) {
        // Cleared before Unfocus, so a submit raised by the loss of focus would find the flag down
        // and send nothing.
        _nativeEdit = false;
        if (auto* input = view->ChatInput.Get()) {
            input->Unfocus();
            input->SetInteractable(false);
            if (auto* placeholder = input->Placeholder()) placeholder->Object()->SetActive(true);
            if (auto* text = input->TextComponent()) text->SetEnabled(true);
        }
        SetPlaceholder(kIdlePlaceholder);
    }
    if (!animated) return;
    auto* tweens = framework::Platform::Current().tweens;
    auto* container = view->ChatContainer.Get();
    // With nothing to animate, no completion would ever lower the flag, and OpenChat would refuse
    // from then on.
    if (!tweens || !container) {
        waitAnimation = false;
        return;
    }
    tweens->KillTweensOf(base::MakeHandle(container));
    // The panel's tween starts from this one's completion. Both callbacks go through the view's
    // handle, as the view may be gone by the time they run.
    tween::MoveAnchoredY(*tweens, *container, kCollapsedY, kContainerDownSeconds)
        .SetEase(tween::Ease::InBack)
        .OnComplete([this, h = View] {
            auto* v = h.Get();
            auto* tw = framework::Platform::Current().tweens;
            auto* panel = v ? v->ChatMessageContainer.Get() : nullptr;
            // Shared by both ways out: straight away when the panel cannot be animated, otherwise
            // after its slide. Members of the mediator are touched only once the view's handle
            // resolves.
            auto finish = [this, h] {
                if (auto* v2 = h.Get()) {
                    SetActive(v2->ChatMessageContainer, false);
                    SetActive(v2->ChatContainer, false);
                    waitAnimation = false;
                }
            };
            if (!panel || !tw) return finish();
            tw->KillTweensOf(base::MakeHandle(panel));
            // The target is worked out from the panel's height at this moment, not from the one
            // measured in SetUpChat.
            tween::MoveAnchoredY(*tw, *panel, HiddenPanelY(*panel), kPanelDownSeconds)
                .SetEase(tween::Ease::InBack)
                .OnComplete(finish);
        });
}

// Adds no line to the chat itself: the sender's own message appears through OnPublicMessage when
// the server echoes it.
void RoomViewMediator::SendChat() {
    Click();
    const double now = GameTime();
    // After a send at 10.0, a try at 11.2 is dropped (1.2 < 1.5) and one at 11.5 passes. A dropped
    // try leaves the text in the field.
    if (_lastSentTime > 0 && now - _lastSentTime < kSendInterval) return;
    auto* view = View.Get();
    auto* input = view ? view->ChatInput.Get() : nullptr;
    if (!input) return;
    const std::string text = input->GetText();
    // Only a field with no characters counts as empty; spaces are sent. This path leaves
    // _lastSentTime alone, so it starts no waiting time.
    if (text.empty()) {
        CollapseChat(true);
        auto alert = std::make_shared<framework::AlertVO>();
        alert->Text = T("Mesaj alanını boş bıraktınız.");
        alert->Buttons = std::vector<framework::AlertButtonVO>{
            {framework::AlertButtonVO::AlertButtonColor::Red, T("KAPAT"), nullptr}};
        if (showAlert_) showAlert_->Dispatch(alert);
        return;
    }
    // Stamped before the service answers, so the interval runs from the attempt whatever result
    // comes back.
    _lastSentTime = now;
    input->SetText("");
    // Sent as typed; what the server refuses it answers.
    const auto result = chat_ ? chat_->Send(view->Room, text) : connection::ChatSendResult::None;
    if (showChatResult_) showChatResult_->Dispatch(result);
    // Return ended the field's editing; typing goes on until the chat collapses.
    if (_nativeEdit)
        if (auto* tweens = framework::Platform::Current().tweens)
            tweens->Delay(View, 0, [this, h = View] {
                if (auto* v = h.Get(); v && _nativeEdit && v->ChatInput) v->ChatInput->Focus();
            });
}

// Rooms are matched by name against the salon on screen, so messages from other rooms, a table's
// for instance, add no line here.
void RoomViewMediator::OnPublicMessage(const gameserver::RoomPtr& room,
                                       const gameserver::UserPtr& sender,
                                       const std::string& message,
                                       const connection::EventPtr& event) {
    auto* view = View.Get();
    if (!view || !room || room->Name() != view->SalonName()) return;
    std::string nickColour, textColour;
    // Both colours are optional in the message's data; a missing one reaches ChatLine as an empty
    // string.
    if (auto data = event ? event->GetObject("data") : nullptr) {
        if (data->ContainsKey("nickColor")) nickColour = data->GetUtfString("nickColor");
        if (data->ContainsKey("color")) textColour = data->GetUtfString("color");
    }
    AddChatLine(sender, connection::UserHelper::ScreenName(sender).value_or(std::string()), message,
                nickColour, textColour);
}

void RoomViewMediator::OnUserEnterRoom(const gameserver::RoomPtr& room,
                                       const gameserver::UserPtr& user) {
    auto* view = View.Get();
    if (!view || !room || !user || room->Name() != view->SalonName()) return;
    auto* toggleObject = view->NotificationToggle.Get();
    auto* toggle = toggleObject ? toggleObject->Find<engine::Toggle>() : nullptr;
    // Arrival lines are shown only while the user has the notification toggle on; a view without
    // the toggle shows none.
    if (!toggle || !toggle->IsOn()) return;
    if (!connection::UserHelper::CanSee(smartFox_ ? smartFox_->Me() : nullptr, user)) return;
    // For a user shown as Player1 the untranslated pattern gives "Player1 odaya girdi."; a
    // translation without {0} is shown unchanged.
    std::string line = T("{0} odaya girdi.");
    // The name goes into the translated pattern once and is never read as a pattern again.
    if (auto at = line.find("{0}"); at != std::string::npos)
        line.replace(at, 3, connection::UserHelper::ScreenName(user).value_or(user->Name()));
    // The null user marks a system line, whose button AddChatLine leaves inactive.
    AddChatLine(nullptr, T("Sistem"), line, kArrivalColour, kArrivalColour);
}

// Copies the template into the scroll area's content, fills it before showing it, trims the oldest
// lines and scrolls down. Player messages and arrival notices both come through here.
void RoomViewMediator::AddChatLine(const gameserver::UserPtr& user, const std::string& screenName,
                                   const std::string& message, const std::string& nickColour,
                                   const std::string& textColour) {
    auto* view = View.Get();
    auto* scroller = view ? view->ChatScroller.Get() : nullptr;
    auto* scroll = scroller ? scroller->Object().Find<engine::ScrollRect>() : nullptr;
    auto* content = scroll ? scroll->Content() : nullptr;
    auto* templ = view ? view->ChatItemTemplate.Get() : nullptr;
    if (!content || !templ) return;
    auto& scene = view->Object()->GetScene();
    auto* line = scene.Copy(*templ, &content->Object());
    if (!line) return;
    if (auto* label = line->FindInChildren<engine::Text>(true)) {
        label->SetRichText(true);
        label->SetText(framework::ChatLine(screenName, message, nickColour, textColour));
    }
    line->SetActive(true);
    const auto me = smartFox_ ? smartFox_->Me() : nullptr;
    if (auto* button = line->FindInChildren<engine::Button>(true)) {
        // Staff open a player's profile from his line; system lines open nothing.
        const bool tappable = user && me && me->PrivilegeId() > 2;
        // Set in both cases, so the state copied from the template does not matter. The privilege
        // must exceed 2: level 2 is not enough, level 3 is.
        button->SetInteractable(tappable);
        if (tappable)
            button->onClick.AddListener([user] {
                HomeViewMediator::Instance.Call(
                    [&](HomeViewMediator& home) { home.OpenProfile(user); });
            });
    }
    // New lines are added last, so child 0 is the oldest: the 51st line pushes out the first. The
    // loop relies on Destroy lowering ChildCount before it returns.
    while (content->Object().ChildCount() > kMaxChatLines)
        scene.Destroy(content->Object().Child(0));
    ScrollChatToEnd();
}

void RoomViewMediator::ScrollChatToEnd() {
    // Captures only the view's handle, so the repeat does nothing once the view is gone.
    auto scroll = [h = View] {
        auto* v = h.Get();
        auto* scroller = v ? v->ChatScroller.Get() : nullptr;
        if (auto* s = scroller ? scroller->Object().Find<engine::ScrollRect>() : nullptr)
            s->SetNormalizedPosition({0, 0});
    };
    scroll();
    // Drops the repeat still pending from the previous line, so a burst of messages leaves just
    // one, 0.2 seconds after the last.
    scrollAgain_.Kill();
    // Once more when the new line has been laid out.
    if (auto* tweens = framework::Platform::Current().tweens)
        scrollAgain_ = tweens->Delay(View, kScrollAgain, scroll);
}

}  // namespace kolvar::lobby
