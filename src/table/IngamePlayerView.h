#pragma once
// One seat around the table: who sits there (player, robot or nobody, with an invitation or a
// sit-down offer), the turn highlight and move countdown, the point badge and dealer mark the card
// game sets, the gift the player carries, the ready mark before a game and the player's chat
// bubbles. The table screen says which seat and user it shows; the mediator draws it.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Handle.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/gameserver/User.h"
#include "platform/inject/Signal.h"
#include "table/GameInterfaceSignals.h"
#include "table/ITableNeighbours.h"

namespace kolvar::table {

using base::Handle;

// The player's platform badge; this client shows no platform.
class PlatformBadge : public engine::Cloneable<PlatformBadge> {
public:
    std::string IconAndroid;
    std::string IconIOS;
    void SetPlatform(const std::string&) {}
};

// Raised to make a seat redraw.
class IngamePlayerViewChangedSignal : public inject::Signal<> {};

class IngamePlayerView : public engine::View {
public:
    // What a click on an empty seat does.
    enum class ButtonAction : std::int32_t { None = 0, Invite = 1, Play = 2 };

    static constexpr const char* kReadySprite = "Ingame-ProfileImageBorderReady";
    static constexpr const char* kBorderSprite = "Ingame-ProfileImageBorder";
    static constexpr const char* kVipSuffix = "Vip";

    Handle<engine::SceneObject> PlayerReady;
    std::string PlayerReadySprite = kReadySprite;
    Handle<PlatformBadge> PlatformView;
    Handle<engine::Button> GiftButton;
    Handle<engine::Image> BorderImage;
    Handle<engine::RectTransform> GiftContainer;
    Handle<engine::SceneObject> StarView;
    Handle<engine::SceneObject> ChatClosedContainer;
    Handle<engine::SceneObject> ChatClosed;
    Handle<engine::SceneObject> Point;
    Handle<engine::SceneObject> Dealer;
    std::int32_t Slot = 0;
    IngamePlayerPosition Position = IngamePlayerPosition::Top;
    Handle<engine::SceneObject> UserInfoContainer;
    std::string BackgroundDefault, BackgroundDefault2, BackgroundActive;
    Handle<engine::Text> UsernameText, ChipsText;
    Handle<engine::SceneObject> ProfilePictureContainer;
    Handle<engine::RawImage> ProfilePicture;
    std::string DefaultPicture, DefaultPictureFemale;
    Handle<engine::SceneObject> EmptyContainer;
    Handle<engine::Text> WaitingText;
    Handle<engine::SceneObject> InviteContainer;
    Handle<engine::Text> InviteText;
    Handle<engine::SceneObject> PlayContainer;
    Handle<engine::Text> PlayText;
    Handle<engine::SceneObject> ChatBubbleContainer;
    Handle<engine::Text> ChatBubbleText;
    Handle<engine::SceneObject> TimerContainer;
    Handle<engine::Image> Timer;

    IngamePlayerViewChangedSignal& OnChangedSignal() { return changed_; }

    // Each setter raises OnChangedSignal only when the value changes.
    ButtonAction Action() const { return action_; }
    void SetAction(ButtonAction value);
    const gameserver::UserPtr& User() const { return user_; }
    void SetUser(gameserver::UserPtr value);
    bool Active() const { return active_; }
    void SetActive(bool value);
    bool IsBot() const { return isBot_; }
    void SetIsBot(bool value);

    // The card game's points for this seat; empty hides the badge.
    void SetPoint(const std::string& text);
    // The gift sprite of the id, or that of 1 for an id outside the gift list.
    void SetGift(std::int32_t imageId);
    void SetGiftSprites(std::shared_ptr<const ITableNeighbours> gifts) {
        gifts_ = std::move(gifts);
    }

    // The move countdown: the timer bar filled from 0 (empty) to 1 (full), and its holder.
    void SetTimerFill(float fill);
    float TimerFill() const { return timerFill_; }
    void ShowTimer(bool shown);

    // The seat's own button: the whole seat.
    engine::Button* SeatButton() const;

private:
    IngamePlayerViewChangedSignal changed_;
    ButtonAction action_ = ButtonAction::None;
    gameserver::UserPtr user_;
    bool active_ = false;
    bool isBot_ = false;
    float timerFill_ = 0;
    std::shared_ptr<const ITableNeighbours> gifts_;
};

}  // namespace kolvar::table
