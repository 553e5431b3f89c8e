#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "lobby/LobbyContainerView.h"
#include "lobby/LobbyItemViewMediator.h"
#include "tests/lobby/CarouselFixture.h"

namespace kolvar::lobby::testing {
namespace {

TEST(LobbyCarouselSlots, CardsTakeSlotsOutwardRightBeforeLeftAndWrap) {
    struct Case {
        int count, active;
        std::vector<int> slots;
    };
    const Case cases[] = {
        {1, 0, {0}},
        {1, 2, {0}},
        // The first index 2 of two cards wraps to card 0.
        {2, 2, {0, 1}},
        {3, 0, {0, 1, -1}},
        {4, 2, {2, -1, 0, 1}},
        {4, 3, {1, 2, -1, 0}},
        {5, 0, {0, 1, 2, -2, -1}},
        {5, 4, {1, 2, -2, -1, 0}},
        // Sixteen: eight to the right, seven to the left.
        {16, 7, {-7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " cards, active " << c.active);
        EXPECT_EQ(LobbyContainerView::SlotsFor(c.count, c.active), c.slots);
    }
}

TEST(LobbyCarouselSlots, PlacesSpreadAndShrinkOutwards) {
    LobbyContainerView carousel;
    struct Case {
        int slot;
        float x, y, scale;
    };
    const Case cases[] = {{0, 0, 20, 1},     {1, 400, 0, 0.95f},    {-1, -400, 0, 0.95f},
                          {2, 750, 0, 0.9f}, {-3, -1125, 0, 0.85f}, {15, 5625, 0, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const auto place = carousel.SlotPlace(c.slot);
        EXPECT_FLOAT_EQ(place.x, c.x);
        EXPECT_FLOAT_EQ(place.y, c.y);
        EXPECT_FLOAT_EQ(place.scale, c.scale);
    }
}

TEST(LobbyCarouselFirstIndex, TwoBeforeTheLastCardWithinReachAndNeverBelowTwo) {
    // Minimum entries growing with the index: card i needs 100 * i chips.
    std::vector<std::optional<std::int64_t>> sixteen;
    for (int i = 0; i < 16; ++i) sixteen.emplace_back(100 * i);
    auto unreadable = sixteen;
    unreadable[12].reset();
    struct Case {
        const char* name;
        const std::vector<std::optional<std::int64_t>>& cards;
        std::int64_t chips;
        int first;
    };
    const Case cases[] = {
        {"reaches up to card 9", sixteen, 950, 7},
        {"reaches every card", sixteen, 1'000'000, 13},
        {"reaches cards 1 to 4 only", sixteen, 450, 2},
        {"reaches card 0 only, which is never tested", sixteen, 50, 2},
        {"reaches nothing", sixteen, -1, 2},
        {"an unreadable card ends the scan", unreadable, 950, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LobbyContainerView::FirstIndex(c.cards, c.chips), c.first);
    }
}

TEST(LobbyCarouselCardTexts, LowestStakeInFullWithTheChipGlyph) {
    const std::string glyph = "<size=25><sprite=\"EmojiTarvelin\" name=\"tq\"></size>";
    EXPECT_EQ(LobbyItemViewMediator::BetRangeLabel("1000 - 5000"), "   1.000" + glyph);
    EXPECT_EQ(LobbyItemViewMediator::BetRangeLabel("100000-1000000"), "   100.000" + glyph);
    EXPECT_EQ(LobbyItemViewMediator::BetRangeLabel("250"), "   250" + glyph);
    // The server's text is never markup.
    EXPECT_EQ(LobbyItemViewMediator::BetRangeLabel("<b>1</b>-2").find("<b>"), std::string::npos);
}

TEST_F(CarouselFixture, CardsComeFromTheSalonListOncePerNamedTemplate) {
    EXPECT_EQ(CardNames(),
              (std::vector<std::string>{"seriSalon", "beyvesk", "hanvesk", "caylakvesk"}));
    EXPECT_EQ(home->AdminVeskUserCount->GetText(), "4");
    // A later list with the same names adds nothing; a new salon joins the row at its end.
    rooms->list.push_back(Salon("sultanvesk", 1500, "1000-2000"));
    Get<connection::SmartFoxRoomsUpdatedSignal>()->Dispatch(rooms->list);
    EXPECT_EQ(CardNames(), (std::vector<std::string>{"seriSalon", "beyvesk", "hanvesk",
                                                     "caylakvesk", "sultanvesk"}));
}

TEST_F(CarouselFixture, CardTextsFollowTheSalonRecord) {
    // Cards register when they first show.
    ShowSalons();
    auto* loc = Get<framework::ILocalizationService>().get();
    auto* han = Card("hanvesk");
    ASSERT_NE(han, nullptr);
    EXPECT_EQ(han->BetRangeText->GetText(), LobbyItemViewMediator::BetRangeLabel("10000-100000"));
    EXPECT_EQ(han->MinEntryText->GetText(), "15000");
    EXPECT_EQ(han->UserCountText->GetText(), loc->_n("{0} Oyuncu", "{0} Oyuncu", 3, {"3"}));
    EXPECT_EQ(han->BetLabelText->GetText(), loc->_("BAHİS MİKTARI"));
    EXPECT_EQ(han->CreateGameButtonText->GetText(), loc->_("Masa Aç"));
    EXPECT_EQ(Card("beyvesk")->UserCountText->GetText(), loc->_("Dolu"));
    // The room service updates its records in place; the card reads them again on every list.
    rooms->list[4]->UserCount = 150;
    Get<connection::SmartFoxRoomsUpdatedSignal>()->Dispatch(rooms->list);
    EXPECT_EQ(han->UserCountText->GetText(), loc->_("Dolu"));
}

TEST_F(CarouselFixture, ScriptedSwipesMoveTheActiveCardOnlyFromFiftyPixels) {
    EXPECT_EQ(carousel->GetActive(), nullptr);
    ShowSalons();
    // 20 000 chips reach "caylakvesk" (card 3), two places before it is card 1, raised to 2.
    EXPECT_EQ(carousel->ActiveIndex, 2);
    EXPECT_EQ(Active(), "hanvesk");
    ExpectPlace(Card("hanvesk"), 0, 20, 1);
    ExpectPlace(Card("caylakvesk"), 400, 0, 0.95f);
    ExpectPlace(Card("beyvesk"), -400, 0, 0.95f);
    ExpectPlace(Card("seriSalon"), 750, 0, 0.9f);

    // Half a quarter screen to the left previews half a slot; the tap catcher is up from 20 px.
    const engine::Vector2 at{640, 400};
    Press(at);
    MoveTo({at.x - 10, at.y});
    EXPECT_FALSE(DisablerShown());
    MoveTo({at.x - 160, at.y});
    EXPECT_TRUE(DisablerShown());
    ExpectPlace(Card("hanvesk"), -200, 10, 0.975f);
    ExpectPlace(Card("caylakvesk"), 200, 10, 0.975f);
    ExpectPlace(Card("seriSalon"), 575, 0, 0.925f);
    // Back to 49 px before the release: not far enough.
    MoveTo({at.x - 49, at.y});
    Release({at.x - 49, at.y});
    EXPECT_EQ(Active(), "hanvesk");
    loop.Advance(0.6);
    EXPECT_FALSE(DisablerShown());
    ExpectPlace(Card("hanvesk"), 0, 20, 1);

    Swipe(-50);
    EXPECT_EQ(Active(), "caylakvesk");
    // "beyvesk" changes sides: it comes in from beyond its new slot instead of sweeping across.
    EXPECT_GT(Card("beyvesk")->Object()->Rect().AnchoredPosition().x, 1000);
    loop.Advance(0.6);
    ExpectPlace(Card("caylakvesk"), 0, 20, 1);
    ExpectPlace(Card("beyvesk"), 750, 0, 0.9f);
    ExpectPlace(Card("seriSalon"), 400, 0, 0.95f);
    ExpectPlace(Card("hanvesk"), -400, 0, 0.95f);

    // Left from the last card wraps to the first; right goes back.
    Swipe(-200);
    EXPECT_EQ(Active(), "seriSalon");
    Swipe(120);
    EXPECT_EQ(Active(), "caylakvesk");
    loop.Advance(0.6);
    ExpectPlace(Card("caylakvesk"), 0, 20, 1);
}

TEST_F(CarouselFixture, SwipesOutsideTheBandOrWhileBlockedDoNothing) {
    ShowSalons();
    struct Case {
        const char* name;
        float y;
        bool interactable, locked;
    };
    // The band is world y -2 .. 3.6: screen y 216 .. 619 of 720.
    const Case cases[] = {
        {"above the band", 625, true, false},
        {"below the band", 210, true, false},
        {"carousel switched off under a panel", 400, false, false},
        {"locked", 400, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        carousel->Interactable = c.interactable;
        carousel->Locked = c.locked;
        Swipe(-200, c.y);
        loop.Advance(0.6);
        EXPECT_EQ(Active(), "hanvesk");
        EXPECT_FALSE(DisablerShown());
    }
    carousel->Interactable = true;
    carousel->Locked = false;
    Swipe(-200, 600);
    EXPECT_EQ(Active(), "caylakvesk");
}

TEST_F(CarouselFixture, ATapSubscribesTheSalonUnderAWatchdogAndASwipeIsNoTap) {
    ShowSalons();
    const auto centre = engine::UiTestDriver::CentreOf(*Card("hanvesk")->Object());
    // Released on the card at the end of a swipe: the tap catcher takes it.
    driver.DragBetween(centre, {centre.x - 40, centre.y}, 4);
    loop.Advance(0.6);
    EXPECT_TRUE(rooms->subscribed.empty());

    driver.TapAt(centre);
    EXPECT_EQ(rooms->subscribed, (std::vector<std::string>{"hanvesk"}));
    EXPECT_TRUE(Busy());
    auto* mediator = dynamic_cast<LobbyItemViewMediator*>(Card("hanvesk")->ViewMediator());
    ASSERT_NE(mediator, nullptr);
    EXPECT_TRUE(mediator->WatchdogRunning());
    loop.Advance(14.9);
    EXPECT_TRUE(Busy());
    loop.Advance(0.2);
    EXPECT_FALSE(Busy());
    EXPECT_FALSE(mediator->WatchdogRunning());

    // A join or a refusal ends the watchdog; the refusal also takes the overlay down.
    mediator->OnClick();
    Get<connection::SmartFoxRoomJoinSignal>()->Dispatch(nullptr, nullptr);
    EXPECT_FALSE(mediator->WatchdogRunning());
    mediator->OnClick();
    Get<RoomSubscribeFailedSignal>()->Dispatch();
    EXPECT_FALSE(mediator->WatchdogRunning());
    EXPECT_FALSE(Busy());
}

TEST_F(CarouselFixture, QuickPlaySalonPlaysNowAndTheCardButtonAsksForATable) {
    ShowSalons();
    auto* seri = dynamic_cast<LobbyItemViewMediator*>(Card("seriSalon")->ViewMediator());
    ASSERT_NE(seri, nullptr);
    framework::SOManager::nextRoomName = "left over";
    seri->OnClick();
    EXPECT_EQ(playNow, (std::vector<std::string>{"seriSalon"}));
    EXPECT_TRUE(rooms->subscribed.empty());
    EXPECT_FALSE(Busy());
    EXPECT_TRUE(framework::SOManager::nextRoomName.empty());

    Card("hanvesk")->CreateGameButton->Press();
    EXPECT_EQ(createGame, (std::vector<std::string>{"hanvesk"}));
    EXPECT_TRUE(rooms->subscribed.empty());
}

TEST_F(CarouselFixture, PlayNowAsksForASalonOnlyWhileACardIsActive) {
    // Shown anew, the carousel has no active card until its next frame.
    Mediator(home)->OnPickGameType(HomeViewMediator::kSalonId);
    ASSERT_EQ(carousel->GetActive(), nullptr);
    smartFox->sent.clear();
    home->PlayNowButton->Press();
    EXPECT_TRUE(Sent().empty());
    EXPECT_FALSE(framework::SOManager::homePlayNow);

    loop.Advance(1.6);
    ASSERT_NE(carousel->GetActive(), nullptr);
    home->PlayNowButton->Press();
    EXPECT_EQ(Sent(), std::vector<std::string>{"$PNR"});
    const auto* request = std::get_if<gameserver::ExtensionRequest>(&smartFox->sent.back());
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->params && request->params->GetBool("n"));
    EXPECT_TRUE(framework::SOManager::homePlayNow);
    EXPECT_TRUE(Busy());
}

TEST_F(CarouselFixture, PanelsSwitchTheCarouselOffUntilTheyClose) {
    home->SettingsButton->Press();
    EXPECT_FALSE(carousel->Interactable);
    // Closing a view that never switched it off leaves it as it is.
    auto* loading = views->Get<framework::LoadingView>(true);
    views->Destroy(*loading);
    EXPECT_FALSE(carousel->Interactable);
}

}  // namespace
}  // namespace kolvar::lobby::testing
