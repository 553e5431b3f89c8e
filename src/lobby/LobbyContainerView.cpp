/*
 * Shows salon cards as a ring around one active card and lets a horizontal drag turn it.
 * ActiveIndex names the middle card, with -1 meaning that none is chosen yet. Update picks the
 * first card, turns a drag into Preview calls and, on release, adjusts ActiveIndex and has Sort
 * settle the row. Preview and Sort both turn cards into slot numbers with SlotsInto and slots into
 * positions with SlotPlace, sharing the buffers cards_, slots_ and placed_, which are overwritten
 * on each use.
 */
#include "lobby/LobbyContainerView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "connection/ConnectionRegistry.h"
#include "connection/ISmartFoxService.h"
#include "connection/UserHelper.h"
#include "framework/Platform.h"
#include "lobby/LobbyItemView.h"
#include "platform/engine/Camera.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/InputState.h"
#include "platform/tween/SceneTweens.h"
#include "platform/tween/TweenManager.h"

namespace kolvar::lobby {

namespace {

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

std::int64_t SignedInUserPoints() {
    auto smartFox = connection::ConnectionRegistry::SmartFoxService.lock();
    return smartFox ? connection::UserHelper::Points(smartFox->Me()) : 0;
}

}  // namespace

// The remainder takes the sign of the index in C++, so with five cards -1 stays -1 and is lifted
// to 4, while 7 becomes 2. A count of zero returns the index as it is and avoids dividing by zero.
int LobbyContainerView::WrapIndex(int index, int count) {
    if (count <= 0) return index;
    index %= count;
    return index < 0 ? index + count : index;
}

bool LobbyContainerView::IsCard(const engine::SceneObject* child) const {
    return child && !child->IsDestroying() && child != Disabler.Get();
}

// The returned reference is to a shared buffer that the next call refills, so don't hold it across
// one. CardCount counts for itself and leaves the buffer alone.
const std::vector<engine::SceneObject*>& LobbyContainerView::Cards() const {
    // Kept between frames, so a swipe allocates nothing once the row is known.
    cards_.clear();
    if (!Object()) return cards_;
    for (std::size_t i = 0; i < Object()->ChildCount(); ++i)
        if (auto* child = Object()->Child(i); IsCard(child)) cards_.push_back(child);
    return cards_;
}

LobbyItemView* LobbyContainerView::AddCard(const LobbyItemView& templ,
                                           connection::RoomVOPtr salon) {
    if (!Object() || !templ.Object()) return nullptr;
    auto* copy = GetScene().Copy(*templ.Object(), Object());
    if (!copy) return nullptr;
    auto* card = copy->Find<LobbyItemView>();
    if (card) card->VO = std::move(salon);
    auto& rect = copy->Rect();
    // Anchoring at the bottom centre makes x = 0 the middle of the row and y = 0 its lower edge,
    // as SlotPlace assumes.
    rect.SetPivot({0.5f, 0});
    rect.SetAnchors({0.5f, 0}, {0.5f, 0});
    copy->SetActive(true);
    // A card arriving while the row is shown takes its slot at once instead of sitting on the
    // active one.
    if (ActiveIndex != -1) Sort(true);
    return card;
}

int LobbyContainerView::CardCount() const {
    int count = 0;
    if (Object())
        for (std::size_t i = 0; i < Object()->ChildCount(); ++i)
            count += IsCard(Object()->Child(i));
    return count;
}

LobbyItemView* LobbyContainerView::GetActive() const {
    if (ActiveIndex == -1) return nullptr;
    const auto& cards = Cards();
    if (cards.empty()) return nullptr;
    return cards[WrapIndex(ActiveIndex, static_cast<int>(cards.size()))]->Find<LobbyItemView>();
}

std::vector<int> LobbyContainerView::SlotsFor(int count, int active) {
    std::vector<int> slots;
    std::vector<bool> placed;
    SlotsInto(count, active, slots, placed);
    return slots;
}

// With five cards and card 0 active the slots are 0, 1, 2, -2, -1. With four they are 0, 1, 2, -1:
// the card opposite is reached from both sides and stays on the right.
void LobbyContainerView::SlotsInto(int count, int active, std::vector<int>& slots,
                                   std::vector<bool>& placed) {
    slots.assign(count > 0 ? count : 0, 0);
    if (count <= 0) return;
    placed.assign(count, false);
    const int middle = WrapIndex(active, count);
    placed[middle] = true;
    // Outward from the active card, right before left, until every card has its slot.
    for (int k = 1, left = count - 1; left > 0; ++k) {
        for (int side : {+1, -1}) {
            const int card = WrapIndex(middle + side * k, count);
            if (placed[card] || left == 0) continue;
            placed[card] = true;
            slots[card] = side * k;
            --left;
        }
    }
}

std::vector<int> LobbyContainerView::Slots() const {
    return SlotsFor(CardCount(), ActiveIndex);
}

// Slot 1 gives x = pX and scale 0.95; slot -3 gives x = -3 * poX and scale 0.85. Only the middle
// card is raised to centerY.
LobbyContainerView::Place LobbyContainerView::SlotPlace(int slot) const {
    const int distance = std::abs(slot);
    Place place;
    if (distance == 1)
        place.x = static_cast<float>(slot * pX);
    else if (distance >= 2)
        place.x = static_cast<float>(slot * poX);
    place.y = slot == 0 ? centerY : 0;
    place.scale = 1.0f - static_cast<float>(distance) / 20.0f;
    return place;
}

// Expects entries in ascending order, since the scan from the end stops at the first affordable
// one. For entries 0, 1, 2, 5, 10, 50 and 60 chips, card 5 matches and 3 is returned; with 1 chip,
// card 1 gives -1, which is raised to 2. Callers wrap the result, as it can exceed a short row.
int LobbyContainerView::FirstIndex(const std::vector<std::optional<std::int64_t>>& minEntries,
                                   std::int64_t chips) {
    int index = 0;
    // The first card is never tested; the card found is shown two places on from the middle,
    // so the user sees the richest salon within reach and the two before it.
    for (int i = static_cast<int>(minEntries.size()) - 1; i >= 1; --i) {
        if (!minEntries[i]) break;
        if (*minEntries[i] <= chips) {
            index = i - 2;
            break;
        }
    }
    return std::max(index, 2);
}

void LobbyContainerView::SetFirstIndex() {
    std::vector<std::optional<std::int64_t>> minEntries;
    for (auto* card : Cards()) {
        auto* item = card->Find<LobbyItemView>();
        if (item && item->VO)
            minEntries.emplace_back(item->VO->MinEntry);
        else
            minEntries.emplace_back(std::nullopt);
    }
    ActiveIndex = FirstIndex(minEntries, UserPoints ? UserPoints() : SignedInUserPoints());
}

void LobbyContainerView::CompleteCardTweens(const std::vector<engine::SceneObject*>& cards) const {
    if (auto* tweens = Tweens())
        for (auto* card : cards) tween::KillTweensOn(*tweens, *card, true);
}

void LobbyContainerView::Sort(bool force) {
    const auto& cards = Cards();
    if (cards.empty() || ActiveIndex == -1) return;
    // Running tweens must end first, or they would go on writing to the rectangles placed below.
    CompleteCardTweens(cards);
    SlotsInto(static_cast<int>(cards.size()), ActiveIndex, slots_, placed_);
    const auto& slots = slots_;
    auto* tweens = Tweens();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        auto& rect = cards[i]->Rect();
        const int slot = slots[i];
        const Place place = SlotPlace(slot);
        if (force || !tweens) {
            rect.SetAnchoredPosition({place.x, place.y});
            rect.SetLocalScale(place.scale);
            continue;
        }
        if (slot != 0 && std::abs(rect.AnchoredPosition().x - place.x) > static_cast<float>(pX)) {
            // A card changing sides at the ends of the row slides in from outside instead of
            // sweeping across the screen.
            rect.SetAnchoredPosition({place.x + (slot > 0 ? kJumpOffset : -kJumpOffset), 0});
            rect.SetLocalScale(place.scale);
            tween::MoveAnchoredX(*tweens, rect, place.x, _animationDuration);
            continue;
        }
        tween::MoveAnchored(*tweens, rect, {place.x, place.y}, _animationDuration);
        tween::ScaleTo(*tweens, rect, place.scale, _animationDuration);
    }
}

// At t = 0.5 to the left, the middle card stands at x = -pX / 2, y = centerY / 2 and scale 0.975.
// ActiveIndex is not changed.
void LobbyContainerView::Preview(bool isLeft, float normalized) {
    const auto& cards = Cards();
    if (cards.empty() || ActiveIndex == -1) return;
    const float t = std::clamp(normalized, 0.0f, 1.0f);
    const int d = isLeft ? -1 : 1;
    CompleteCardTweens(cards);
    SlotsInto(static_cast<int>(cards.size()), ActiveIndex, slots_, placed_);
    const auto& slots = slots_;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const Place from = SlotPlace(slots[i]);
        const Place to = SlotPlace(slots[i] + d);
        auto& rect = cards[i]->Rect();
        rect.SetAnchoredPosition({Lerp(from.x, to.x, t), Lerp(from.y, to.y, t)});
        rect.SetLocalScale(Lerp(from.scale, to.scale, t));
    }
}

void LobbyContainerView::Animate() {
    auto* tweens = Tweens();
    // Locked makes Update ignore the pointer, so a drag and the hint don't both drive Preview. The
    // sequence lasts 1.5 seconds and its last callback unlocks.
    Locked = true;
    hint_.Kill();
    if (!tweens) return;
    auto self = base::MakeHandle(this);
    auto step = [this, tweens, self](float from, float to, double seconds, tween::Ease ease,
                                     bool isLeft) {
        return tweens->Value(self, from, to, seconds)
            .SetEase(ease)
            .OnUpdate([this, isLeft](float value) { Preview(isLeft, value); });
    };
    // Half a slot to the right and back, then half a slot to the left and back.
    hint_ = tweens->MakeSequence(self);
    hint_.Append(step(0.0f, 0.5f, 0.5, tween::Ease::InOutExpo, false))
        .Append(step(0.5f, 0.0f, 0.25, tween::Ease::InExpo, false))
        .Append(step(0.0f, 0.5f, 0.25, tween::Ease::OutExpo, true))
        .Append(step(0.5f, 0.0f, 0.5, tween::Ease::InOutExpo, true))
        .AppendCallback([this] { Locked = false; });
}

void LobbyContainerView::OnEnable() {
    ActiveIndex = -1;
}

void LobbyContainerView::Start() {
    ActiveIndex = -1;
    ShowDisabler(false);
}

void LobbyContainerView::Update() {
    // Runs ahead of the Locked check, so the row is placed even while input is locked.
    if (ActiveIndex == -1 && CardCount() > 0) {
        SetFirstIndex();
        Sort(true);
    }
    if (Locked) return;
    const auto& input = engine::InputState::Current();
    const engine::Vector2 pointer = input.PointerPosition();
    if (input.PointerDownThisFrame() && Interactable) {
        _position = pointer;
        const float worldY = GetScene().MainCamera().ScreenToWorld(pointer).y;
        _mouseDown = worldY > kBandBottom && worldY < kBandTop;
    }
    if (!_mouseDown) return;
    const float dx = pointer.x - _position.x;
    // The distance that counts as one whole slot scales with the screen width; longer drags are
    // clamped in Preview.
    const float step = kSwipeStepShare * static_cast<float>(GetScene().ScreenWidth());
    Preview(dx<0, step> 0 ? std::abs(dx) / step : 0.0f);
    if (std::abs(dx) >= kDisablerDistance) ShowDisabler(true);
    if (!input.PointerReleasedThisFrame()) return;
    _mouseDown = false;
    // Dragging left brings in the next card. A shorter drag keeps the index, and Sort then glides
    // the cards back.
    if (std::abs(dx) >= kSwipeDistance) ActiveIndex = Wrap(ActiveIndex + (dx < 0 ? 1 : -1));
    Sort(false);
    if (auto* tweens = Tweens())
        tweens->Delay(base::MakeHandle(this), kDisablerHideDelay, [disabler = Disabler] {
            if (auto* d = disabler.Get()) d->SetActive(false);
        });
    else
        ShowDisabler(false);
}

void LobbyContainerView::ShowDisabler(bool shown) const {
    if (auto* disabler = Disabler.Get()) disabler->SetActive(shown);
}

tween::TweenManager* LobbyContainerView::Tweens() const {
    return framework::Platform::Current().tweens;
}

}  // namespace kolvar::lobby
