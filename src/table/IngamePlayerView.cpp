/*
 * Stores what a seat shows and passes some of it straight to the scene. The user, action, turn and
 * robot setters only record the value and raise the change signal, on which the mediator redraws.
 * The point, gift and timer methods write to the scene objects themselves and skip a part whose
 * handle is empty.
 */
#include "table/IngamePlayerView.h"

#include <algorithm>

#include "framework/LibraryManager.h"

namespace kolvar::table {

void IngamePlayerView::SetAction(ButtonAction value) {
    if (action_ == value) return;
    action_ = value;
    changed_.Dispatch();
}

void IngamePlayerView::SetUser(gameserver::UserPtr value) {
    if (user_ == value) return;
    user_ = std::move(value);
    changed_.Dispatch();
}

void IngamePlayerView::SetActive(bool value) {
    if (active_ == value) return;
    active_ = value;
    changed_.Dispatch();
}

void IngamePlayerView::SetIsBot(bool value) {
    // Stops the recursion too: Redraw calls this setter, and an unchanged flag raises no further
    // redraw.
    if (isBot_ == value) return;
    isBot_ = value;
    changed_.Dispatch();
}

void IngamePlayerView::SetPoint(const std::string& text) {
    auto* point = Point.Get();
    if (!point) return;
    if (auto* label = point->FindInChildren<engine::Text>(true)) label->SetText(text);
    point->SetActive(!text.empty());
}

void IngamePlayerView::SetGift(std::int32_t imageId) {
    auto* button = GiftButton.Get();
    if (!button || !gifts_) return;
    const auto& sprites = gifts_->GiftSprites();
    // With 5 sprites, ids 0 to 4 are kept, while -1 or 7 becomes 1.
    std::int32_t id = imageId >= 0 && imageId < std::int32_t(sprites.size()) ? imageId : 1;
    // The fallback 1 needs two sprites; with fewer, the old picture stays.
    if (id >= std::int32_t(sprites.size())) return;
    if (auto* image = button->Object()->Find<engine::Image>())
        image->SetSprite(framework::SpriteHelper::ToSprite(sprites[size_t(id)]));
}

void IngamePlayerView::SetTimerFill(float fill) {
    // Kept even without a bar, so TimerFill returns the clamped value: 1.4 reads back as 1.
    timerFill_ = std::clamp(fill, 0.0f, 1.0f);
    if (auto* timer = Timer.Get()) {
        // The bar grows from its left edge: its right anchor is the fill.
        auto& rect = timer->Object()->Rect();
        rect.SetAnchors({0, rect.AnchorMin().y}, {timerFill_, rect.AnchorMax().y});
    }
}

void IngamePlayerView::ShowTimer(bool shown) {
    if (auto* container = TimerContainer.Get()) container->SetActive(shown);
}

engine::Button* IngamePlayerView::SeatButton() const {
    auto* object = Object();
    return object ? object->Find<engine::Button>() : nullptr;
}

}  // namespace kolvar::table
