/*
 * Opens the home screen with a prepared salon list and lets tests drive its carousel by pointer.
 * SetUp fills the room service's list before opening home, then keeps raw pointers to the view and
 * its carousel. Tests usually call ShowSalons first, then Swipe, or Press, MoveTo and Release, and
 * read the result through CardNames, Active and ExpectPlace. Pointer events go into one queue,
 * which both the event system and the driver use.
 */
#pragma once
// The home screen with a salon list of four salons that have card templates and three that get
// no card, real pointer input through the event system, and helpers to swipe and find cards.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/LobbyContainerView.h"
#include "lobby/LobbyItemViewMediator.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/UiTestDriver.h"
#include "tests/lobby/HomeFixture.h"

namespace kolvar::lobby::testing {

using connection::RoomVO;

inline RoomVOPtr Salon(const std::string& name, std::int32_t minEntry, const std::string& range,
                       std::int32_t users = 0, std::int32_t max = RoomVO::kDefaultMaxUserCount) {
    auto salon = std::make_shared<RoomVO>();
    salon->Name = name;
    salon->MinEntry = minEntry;
    salon->BetRange = range;
    salon->UserCount = users;
    salon->MaxUserCount = max;
    return salon;
}

class CarouselFixture : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        // Runs after the base wiring but before the room list is assigned, so a list set in the
        // hook is overwritten below.
        BeforeOpen();
        events.Attach(loop, queue);
        // In the salon list's order; "lobby", "adminVesk" and a group without a template get
        // no card.
        rooms->list = {Salon("seriSalon", 1500, "1000-1000"),
                       Salon("lobby", 0, ""),
                       Salon("beyvesk", 150000, "100000 - 1000000", 150, 150),
                       Salon("adminVesk", 0, "", 4),
                       Salon("hanvesk", 15000, "10000 - 100000", 3),
                       Salon("nosuchvesk", 0, ""),
                       Salon("caylakvesk", 1500, "1000 - 10000", 1)};
        Get<PlayNowSignal>()->AddListener([this](const std::string& s) { playNow.push_back(s); });
        Get<table::RequestCreateGameSignal>()->AddListener(
            [this](const std::string& s) { createGame.push_back(s); });
        home = Open();
        // A fatal failure in SetUp makes the test framework skip the test body, so tests can use
        // home and carousel without checking them.
        ASSERT_NE(home, nullptr);
        carousel = home->LobbyContainer.Get();
        ASSERT_NE(carousel, nullptr);
        // Reads chips through the fixture at each call, so a test can change the balance after the
        // screen is open.
        carousel->UserPoints = [this] { return chips; };
    }
    void TearDown() override {
        events.Detach();
        HomeFixture::TearDown();
    }
    virtual void BeforeOpen() {}
    // The salon page, after the hint animation.
    void ShowSalons() {
        Mediator(home)->OnPickGameType(HomeViewMediator::kSalonId);
        loop.AdvanceFrames(1);
        EXPECT_TRUE(carousel->Locked);
        // The lock seen one frame after the pick must be gone 1.6 s later; input tests start from
        // this unlocked state.
        loop.Advance(1.6);
        EXPECT_FALSE(carousel->Locked);
    }
    // Names come in child order; children without a card are skipped, and a card without a VO
    // gives an empty string.
    std::vector<std::string> CardNames() const {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < carousel->Object()->ChildCount(); ++i)
            if (auto* card = carousel->Object()->Child(i)->Find<LobbyItemView>())
                names.push_back(card->VO ? card->VO->Name : "");
        return names;
    }
    LobbyItemView* Card(const std::string& name) const {
        for (std::size_t i = 0; i < carousel->Object()->ChildCount(); ++i)
            if (auto* card = carousel->Object()->Child(i)->Find<LobbyItemView>())
                if (card->VO && card->VO->Name == name) return card;
        return nullptr;
    }
    std::string Active() const {
        auto* card = carousel->GetActive();
        return card && card->VO ? card->VO->Name : "";
    }
    // A horizontal swipe at the cards' height, a frame per step, released at the end.
    void Swipe(float dx, float y = 400, int steps = 4) {
        // The drag starts at x 640, so a dx of -200 ends at 440 with y unchanged.
        const engine::Vector2 from{640, y};
        driver.DragBetween(from, {from.x + dx, y}, steps);
    }
    // Each of these three helpers runs one frame after queuing its event, so a test can inspect
    // the carousel in the middle of a gesture.
    void Press(engine::Vector2 at) {
        queue.Push(engine::InputEvent::Down(at.x, at.y));
        loop.AdvanceFrames(1);
    }
    void MoveTo(engine::Vector2 at) {
        queue.Push(engine::InputEvent::Move(at.x, at.y));
        loop.AdvanceFrames(1);
    }
    void Release(engine::Vector2 at) {
        queue.Push(engine::InputEvent::Up(at.x, at.y));
        loop.AdvanceFrames(1);
    }
    static void ExpectPlace(const LobbyItemView* card, float x, float y, float scale) {
        // Returns from this helper only, before the null card would be dereferenced; the calling
        // test goes on.
        ASSERT_NE(card, nullptr);
        const auto& rect = card->Object()->Rect();
        EXPECT_NEAR(rect.AnchoredPosition().x, x, 0.01f);
        EXPECT_NEAR(rect.AnchoredPosition().y, y, 0.01f);
        EXPECT_NEAR(rect.LocalScale().x, scale, 0.001f);
    }
    bool DisablerShown() const { return carousel->Disabler && carousel->Disabler->ActiveSelf(); }

    engine::InputQueue queue;
    engine::EventSystem events{scene};
    engine::UiTestDriver driver{loop, queue};
    HomeView* home = nullptr;
    LobbyContainerView* carousel = nullptr;
    // Covers the entries of 1500 and 15000 in the list, but not the 150000 of beyvesk.
    std::int64_t chips = 20000;
    std::vector<std::string> playNow, createGame;
};

}  // namespace kolvar::lobby::testing
