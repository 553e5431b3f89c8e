#pragma once
// The invitation pop-ups. The table invitation shows the queued invitations one at a time, each
// with its answer timer; the friend's invitation walks the room navigation to the friend's table
// when accepted. An inviter whose invitation goes unanswered (skipped, the rest of the queue on an
// acceptance, the pop-up destroyed) is taken off the block list; only a refusal keeps the block.

#include <functional>
#include <memory>

#include "lobby/LobbyViews.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/tween/Tween.h"
#include "table/GameInterfaceSignals.h"
#include "table/PanelServices.h"

namespace kolvar::lobby {

// The bar of an answer timer: full width and green at the start, none and red at the end.
struct AnswerTimer {
    static constexpr float kBarWidth = 386;
    static constexpr double kFadeSeconds = 0.3;
    static tween::Tween Start(tween::TweenManager& tweens, base::Handle<engine::View> owner,
                              Handle<RectTransform> mask, Handle<Image> bar, float seconds,
                              std::function<void()> onEnd);
    static engine::Colour ColourAt(float value);
};

class InviteRequestViewMediator : public inject::MediatorOf<InviteRequestView> {
public:
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

    void Accept();
    void Refuse();
    const gameserver::InvitationPtr& Current() const { return current_; }

private:
    void RunQueue();
    void Show(const gameserver::RoomPtr& table);
    void OnTimerEnd();
    void FadeOutThenNext();
    // The table of an invitation when it can be shown: a table room of the current salon's group
    // that the client knows, with the inviter in one of its seats.
    gameserver::RoomPtr TableOf(const gameserver::Invitation& invitation) const;
    engine::CanvasGroup* Group() const;
    void Close();

    table::PanelServices s_;
    std::shared_ptr<table::PutInviteRequestDetailsSignal> putDetails_;
    gameserver::InvitationPtr current_;  // shown and not answered yet
    tween::Tween timer_;
    tween::Tween fade_;
};

class InviteMyFriendRequestViewMediator : public inject::MediatorOf<InviteMyFriendRequestView> {
public:
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

    void Accept();
    void Refuse();

private:
    void Close();

    table::PanelServices s_;
    tween::Tween timer_;
    tween::Tween fade_;
};

}  // namespace kolvar::lobby
