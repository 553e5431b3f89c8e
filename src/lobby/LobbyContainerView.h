#pragma once
// The salon carousel: lays the salon cards (the container's children, in their order) out around
// the active one, follows a horizontal swipe, and rocks the cards once as a hint. Indices wrap
// at both ends, so the row has no first or last card.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "connection/RoomVO.h"
#include "platform/base/Handle.h"
#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector.h"
#include "platform/tween/Sequence.h"

namespace kolvar::tween {
class TweenManager;
}

namespace kolvar::lobby {

class LobbyItemView;

class LobbyContainerView : public engine::Cloneable<LobbyContainerView> {
public:
    // Where and how large a card is drawn in a slot (0 in the middle, negative to the left).
    struct Place {
        float x = 0;
        float y = 0;
        float scale = 1;
    };

    // A press starts a swipe only while set; the home screen clears it under its panels.
    bool Interactable = true;
    // Input is ignored while set; the end of the hint animation clears it.
    bool Locked = true;
    // Catches taps on the cards once a swipe has moved far enough.
    base::Handle<engine::SceneObject> Disabler;
    // -1 until the first layout; otherwise wrapped on every use.
    int ActiveIndex = -1;

    float _animationDuration = 0.5f;
    float centerY = 20;
    int pX = 400;
    int poX = 375;

    static constexpr float kSwipeStepShare = 0.25f;  // of the screen width per slot
    static constexpr float kDisablerDistance = 20;   // px
    static constexpr float kSwipeDistance = 50;      // px
    static constexpr float kJumpOffset = 300;        // beyond the slot, for cards changing sides
    static constexpr double kDisablerHideDelay = 0.2;
    static constexpr float kBandBottom = -2.0f;  // world y of the touch band
    static constexpr float kBandTop = 3.6f;

    // A card for the salon from its template, last in the row; shown at the next layout.
    LobbyItemView* AddCard(const LobbyItemView& templ, connection::RoomVOPtr salon);
    int CardCount() const;
    LobbyItemView* GetActive() const;
    void Animate();

    // The chips the first active card is chosen by; the signed-in user's unless set (tests).
    std::function<std::int64_t()> UserPoints;

    // Slot of every card for the current active index, by child order. Exposed for tests.
    std::vector<int> Slots() const;
    static std::vector<int> SlotsFor(int count, int active);
    Place SlotPlace(int slot) const;
    // The first active card for the cards' minimum entries in child order (nullopt: a card
    // whose salon could not be read).
    static int FirstIndex(const std::vector<std::optional<std::int64_t>>& minEntries,
                          std::int64_t chips);
    int Wrap(int index) const { return WrapIndex(index, CardCount()); }
    static int WrapIndex(int index, int count);

    void SetFirstIndex();
    void Sort(bool force);
    void Preview(bool isLeft, float normalized);

    void RemapReferences(const engine::CopyMap& map) override { map.RemapInPlace(Disabler); }

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    bool IsCard(const engine::SceneObject* child) const;
    const std::vector<engine::SceneObject*>& Cards() const;
    static void SlotsInto(int count, int active, std::vector<int>& slots,
                          std::vector<bool>& placed);
    tween::TweenManager* Tweens() const;
    void CompleteCardTweens(const std::vector<engine::SceneObject*>& cards) const;
    void ShowDisabler(bool shown) const;

    mutable std::vector<engine::SceneObject*> cards_;
    std::vector<int> slots_;
    std::vector<bool> placed_;
    bool _mouseDown = false;
    engine::Vector2 _position{};
    tween::Sequence hint_;
};

}  // namespace kolvar::lobby
