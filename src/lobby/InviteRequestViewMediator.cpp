/*
 * Drives two invitation pop-ups that fade in, count down with a shrinking bar and close after an
 * answer or at the end of the time. The table pop-up works through a queue: RunQueue takes the
 * front entry, Show displays it, and a refusal or timeout fades out and returns to RunQueue, until
 * an empty queue closes the view. current_ is the invitation on screen and is cleared as soon as
 * it is answered, so clicks during the fade-out do nothing. The friend's pop-up holds a single
 * invitation and passes an accepted room on through SOManager.
 */
#include "lobby/InviteRequestViewMediator.h"

#include "connection/UserHelper.h"
#include "framework/Platform.h"
#include "framework/SOManager.h"
#include "platform/engine/Scene.h"
#include "platform/tween/SceneTweens.h"
#include "table/GameRoomHelper.h"

namespace kolvar::lobby {

using framework::SOManager;
using gameserver::InvitationReply::kAccept;
using gameserver::InvitationReply::kRefuse;
using table::widgets::OnClick;
using table::widgets::SetText;

namespace {

// The value is the share of the full bar width, from 0 to 1; the height is kept.
void SetMaskWidth(const Handle<RectTransform>& mask, float value) {
    if (auto* m = mask.Get()) {
        auto size = m->SizeDelta();
        size.x = value * AnswerTimer::kBarWidth;
        m->SetSizeDelta(size);
    }
}

engine::CanvasGroup* GroupOf(engine::View* view) {
    return view ? view->Object()->Find<engine::CanvasGroup>() : nullptr;
}

// Both pop-ups: the answer buttons' labels and handlers.
template <typename V, typename M>
void HookAnswers(V& view, const table::PanelServices& s, const base::Handle<M>& self) {
    SetText(view.AcceptButtonText, s.T("Kabul"));
    SetText(view.DeclineButtonText, s.T("Ret"));
    // The handlers hold a handle instead of a plain pointer, so a click after the mediator has
    // gone is ignored.
    OnClick(view.AcceptButton, [self] {
        if (self) self->Accept();
    });
    OnClick(view.DeclineButton, [self] {
        if (self) self->Refuse();
    });
}

}  // namespace

engine::Colour AnswerTimer::ColourAt(float value) {
    // Full time is pure green and no time pure red; at 0.25 the bar has red 0.75 and green 0.25.
    return engine::Colour{1.0f - value, value, 0.0f, 1.0f};
}

// Runs a value evenly from 1 to 0, so with 20 seconds the bar stands at 0.25 when 5 are left. The
// caller has to keep the returned tween and kill it on an answer, otherwise onEnd would still
// fire.
tween::Tween AnswerTimer::Start(tween::TweenManager& tweens, base::Handle<engine::View> owner,
                                Handle<RectTransform> mask, Handle<Image> bar, float seconds,
                                std::function<void()> onEnd) {
    auto apply = [mask, bar](float value) {
        SetMaskWidth(mask, value);
        if (auto* b = bar.Get()) b->SetColour(ColourAt(value));
    };
    // Applied at once, because the bar may still be empty and red from the previous invitation.
    apply(1.0f);
    return tweens.Value(owner, 1.0f, 0.0f, seconds)
        .SetEase(tween::Ease::Linear)
        .OnUpdate(apply)
        .OnComplete(std::move(onEnd));
}

// ---- the table invitation ----

void InviteRequestViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    putDetails_ = table::Optional<table::PutInviteRequestDetailsSignal>(in);
}

void InviteRequestViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    auto self = base::MakeHandle(this);
    HookAnswers(*view, s_, self);
    RunQueue();
}

void InviteRequestViewMediator::OnRemove() {
    timer_.Kill();
    fade_.Kill();
    // Nothing was answered for these: their senders may invite again.
    if (s_.Rooms) {
        // Accept, Refuse and OnTimerEnd clear current_, so only an invitation that is still open
        // is released here.
        if (current_) s_.Rooms->RemoveFromInviteBlocked(current_->inviter);
        if (auto* view = View.Get())
            for (const auto& queued : view->Queue)
                if (queued) s_.Rooms->RemoveFromInviteBlocked(queued->inviter);
    }
    current_.reset();
}

// Goes on until one invitation can still be shown. Null entries are skipped, and those whose table
// no longer fits are dropped without a reply.
void InviteRequestViewMediator::RunQueue() {
    auto* view = View.Get();
    if (!view) return;
    while (!view->Queue.empty()) {
        if (auto* group = Group()) group->SetAlpha(0);
        auto next = view->Queue.front();
        // Taken out before it is shown, so the queue holds only waiting invitations and current_
        // is not released a second time with them.
        view->Queue.erase(view->Queue.begin());
        if (!next) continue;
        if (auto table = TableOf(*next)) {
            current_ = next;
            Show(table);
            return;
        }
        // The block was set when the invitation was queued; a dropped one has to lift it, or its
        // sender could not invite again.
        if (s_.Rooms) s_.Rooms->RemoveFromInviteBlocked(next->inviter);
    }
    Close();
}

// Checked when an invitation's turn comes, since things may have changed while it waited. The
// inviter must still be known, the table must be a game in the current salon's group, and the
// inviter must sit on one of its seats 1 to 4; otherwise the result is null.
gameserver::RoomPtr InviteRequestViewMediator::TableOf(
    const gameserver::Invitation& invitation) const {
    if (!s_.SmartFox || !s_.Rooms || !invitation.inviter) return nullptr;
    auto& client = s_.SmartFox->Client();
    const auto inviter = client.GetUserByName(invitation.inviter->Name());
    const auto salon = s_.Rooms->CurrentRoom();
    if (!inviter || !salon) return nullptr;
    // Relies on params being set, which InvitationReceivedCommand checks before queueing.
    auto table = client.GetRoomByName(invitation.params->GetUtfString("roomName"));
    if (!table || !table->IsGame() || table->GroupId() != salon->GroupId()) return nullptr;
    for (std::int32_t seat = 1; seat <= 4; ++seat)
        if (auto s = table::GameRoomHelper::Seat(table, seat))
            if (s->UserId().value_or(std::string()) == inviter->Name()) return table;
    return nullptr;
}

void InviteRequestViewMediator::Show(const gameserver::RoomPtr& table) {
    auto* view = View.Get();
    if (!view || !current_) return;
    SetText(view->UsernameText,
            connection::UserHelper::ScreenName(current_->inviter).value_or(std::string()));
    SetText(view->InfoText, s_.T("Sizi {0} nolu masaya davet ediyor...",
                                 {std::to_string(table::GameRoomHelper::No(table))}));
    if (auto* container = view->SettingsContainer.Get()) {
        auto& object = container->Object();
        // The container is reused, so the details of the previous table go first. The children are
        // collected before the first is destroyed, because removing them while counting could
        // shift the indices.
        std::vector<engine::SceneObject*> previous;
        for (std::size_t i = 0; i < object.ChildCount(); ++i) previous.push_back(object.Child(i));
        for (auto* child : previous) object.GetScene().Destroy(child);
        if (putDetails_) putDetails_->Dispatch(view->SettingsContainer, table);
    }
    auto* tweens = s_.Tweens();
    auto* group = Group();
    if (!tweens || !group) return;
    timer_.Kill();
    fade_.Kill();
    // Copied now, as the callback runs later, when current_ may already be cleared.
    const auto seconds = static_cast<float>(current_->secondsForAnswer);
    auto self = base::MakeHandle(this);
    auto handle = base::Handle<engine::View>(View);
    // The countdown starts only once the fade-in is complete, so the fade does not use up answer
    // time. The view, the mediator and the tweens are tested again then, since any of them may
    // have gone in the meantime.
    fade_ = tween::FadeGroup(*tweens, *group, 1.0f, AnswerTimer::kFadeSeconds)
                .OnComplete([self, handle, seconds] {
                    auto* v = static_cast<InviteRequestView*>(handle.Get());
                    auto* tw = framework::Platform::Current().tweens;
                    if (!self || !v || !tw) return;
                    self->timer_ = AnswerTimer::Start(*tw, handle, v->TimerBarMask, v->TimerBar,
                                                      seconds, [self] {
                                                          if (self) self->OnTimerEnd();
                                                      });
                });
}

// Accepting one table ends the whole queue: the other invitations get no reply, but their senders
// are unblocked.
void InviteRequestViewMediator::Accept() {
    auto* view = View.Get();
    if (!view || !current_) return;
    timer_.Kill();
    if (s_.Rooms) {
        s_.Rooms->InviteReply(current_, kAccept, true);
        for (const auto& queued : view->Queue)
            if (queued) s_.Rooms->RemoveFromInviteBlocked(queued->inviter);
    }
    // Cleared before Close, so that OnRemove finds nothing left to release.
    current_.reset();
    view->Queue.clear();
    s_.Click();
    Close();
}

void InviteRequestViewMediator::Refuse() {
    if (!View || !current_) return;
    timer_.Kill();
    // Both buttons pass true as the last argument and the timeout passes false. Unlike OnTimerEnd,
    // this method does not lift the inviter's block itself.
    if (s_.Rooms) s_.Rooms->InviteReply(current_, kRefuse, true);
    current_.reset();
    s_.Click();
    FadeOutThenNext();
}

void InviteRequestViewMediator::OnTimerEnd() {
    if (!View || !current_) return;
    if (s_.Rooms) {
        s_.Rooms->InviteReply(current_, kRefuse, false);
        s_.Rooms->RemoveFromInviteBlocked(current_->inviter);
    }
    current_.reset();
    FadeOutThenNext();
}

void InviteRequestViewMediator::FadeOutThenNext() {
    auto* tweens = s_.Tweens();
    auto* group = Group();
    // Without a fade the next invitation follows at once.
    if (!tweens || !group) {
        RunQueue();
        return;
    }
    // A fade-in still under way would otherwise go on to start the countdown of an invitation
    // already answered.
    fade_.Kill();
    auto self = base::MakeHandle(this);
    fade_ = tween::FadeGroup(*tweens, *group, 0.0f, AnswerTimer::kFadeSeconds).OnComplete([self] {
        if (self) self->RunQueue();
    });
}

engine::CanvasGroup* InviteRequestViewMediator::Group() const {
    return GroupOf(View.Get());
}

void InviteRequestViewMediator::Close() {
    if (auto* view = View.Get(); view && s_.Views) s_.Views->Destroy(*view);
}

// ---- the friend's invitation ----

void InviteMyFriendRequestViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
}

// The name, message and time are read from the view once, here; later changes to those fields do
// not show.
void InviteMyFriendRequestViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    auto self = base::MakeHandle(this);
    HookAnswers(*view, s_, self);
    SetText(view->UsernameText, view->ScreenName);
    // A server text that is a catalogue key is shown translated, any other as it came.
    SetText(view->InfoText, s_.T(view->Message));
    auto* group = GroupOf(view);
    auto* tweens = s_.Tweens();
    if (!group || !tweens) return;
    group->SetAlpha(0);
    const auto seconds = static_cast<float>(view->Time);
    auto handle = base::Handle<engine::View>(View);
    // Three steps follow one another, fade-in, countdown and fade-out, and the last closes the
    // view. Each callback tests its handles again, as the pop-up can be closed between steps.
    fade_ =
        tween::FadeGroup(*tweens, *group, 1.0f, AnswerTimer::kFadeSeconds)
            .OnComplete([self, handle, seconds] {
                auto* v = static_cast<InviteMyFriendRequestView*>(handle.Get());
                auto* tw = framework::Platform::Current().tweens;
                if (!self || !v || !tw) return;
                self->timer_ =
                    AnswerTimer::Start(*tw, handle, v->TimerBarMask, v->TimerBar, seconds, [self] {
                        auto* tw2 = framework::Platform::Current().tweens;
                        auto* g = self ? GroupOf(self->View.Get()) : nullptr;
                        // If the fade-out cannot run, the view is closed directly.
                        if (!g || !tw2) {
                            if (self) self->Close();
                            return;
                        }
                        // Kept in fade_, so that OnRemove can stop this fade as well.
                        self->fade_ = tween::FadeGroup(*tw2, *g, 0.0f, AnswerTimer::kFadeSeconds)
                                          .OnComplete([self] {
                                              if (self) self->Close();
                                          });
                    });
            });
}

void InviteMyFriendRequestViewMediator::OnRemove() {
    timer_.Kill();
    fade_.Kill();
}

void InviteMyFriendRequestViewMediator::Accept() {
    auto* view = View.Get();
    if (!view) return;
    timer_.Kill();
    // The room is handed over in static fields, so both are set before next() is called.
    SOManager::nextRoomGroup = view->RoomGroup;
    SOManager::nextRoomName = view->RoomName;
    SOManager::next();
    s_.Click();
    Close();
}

// Only closes the pop-up: no refusal is sent from here, and there is no fade-out.
void InviteMyFriendRequestViewMediator::Refuse() {
    timer_.Kill();
    s_.Click();
    Close();
}

void InviteMyFriendRequestViewMediator::Close() {
    if (auto* view = View.Get(); view && s_.Views) s_.Views->Destroy(*view);
}

}  // namespace kolvar::lobby
