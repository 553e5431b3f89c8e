// The home screen's salon page drawn headless at the client's reference size: the carousel at
// rest and in the middle of a swipe. The pictures land in <build>/screenshots/lobby for people
// to look at; a few checks make sure the active card's texts are drawn.
#include <gtest/gtest.h>

#include "tests/lobby/CarouselFixture.h"
#include "tests/lobby/LobbyScreenshots.h"

namespace kolvar::lobby::testing {
namespace {

using namespace render::testing;

class LobbyScreenshotTest : public LobbyScreenshots<CarouselFixture> {
protected:
    void BeforeOpen() override { StartRenderer(); }
};

TEST_F(LobbyScreenshotTest, SalonCarouselAtRestAndMidSwipe) {
    ASSERT_TRUE(renderer);
    ShowSalons();
    Shoot("HomeView-Salons");
    auto* active = carousel->GetActive();
    ASSERT_NE(active, nullptr);
    for (auto* text : {active->BetRangeText.Get(), active->UserCountText.Get(),
                       active->CreateGameButtonText.Get()}) {
        ASSERT_NE(text, nullptr);
        EXPECT_GT(Drawn(renderer->Screen(), RegionOf(renderer->Screen(), *text->Object())), 0.02)
            << text->Object()->Name() << " cannot be seen";
    }
    const engine::Vector2 at{640, 400};
    Press(at);
    MoveTo({at.x - 80, at.y});
    MoveTo({at.x - 160, at.y});
    Shoot("HomeView-SalonsSwipe");
    Release({at.x - 160, at.y});
    loop.Advance(0.6);
}

TEST_F(LobbyScreenshotTest, RulesTermsAndOtherGames) {
    ASSERT_TRUE(renderer);
    auto flags = [this](int ua) {
        auto puv = gameserver::SFSObject::NewInstance();
        puv->PutInt("ua", ua);
        puv->PutInt("an", 1);
        smartFox->me->SetVariable(gameserver::Variable::Object("puv", puv));
    };
    flags(1);
    auto* rules = views->Create<HowToView>();
    ASSERT_NE(rules, nullptr);
    loop.AdvanceFrames(1);
    Shoot("HowToView-Rules");
    auto* page = rules->Scroller->Content()->Object().Child(0)->FindInChildren<engine::Text>();
    ASSERT_NE(page, nullptr);
    EXPECT_GT(Drawn(renderer->Screen(), RegionOf(renderer->Screen(), *page->Object())), 0.02);
    rules->Scroller->SetHorizontalNormalizedPosition(0.5f);
    Shoot("HowToView-Page3");
    views->Destroy(*rules);

    flags(0);
    auto* terms = views->Create<HowToView>();
    loop.AdvanceFrames(1);
    Shoot("HowToView-Terms");
    terms->BackButton->Press();
    Shoot("HowToView-Leave");
    views->Destroy(*terms);

    home->OurGamesButton->Press();
    loop.AdvanceFrames(1);
    ASSERT_TRUE(views->Has(typeid(OurGamesView)));
    Shoot("OurGamesView");
}

// A server picture is a square photo; in the user panel's ring it shows round: what lies inside
// the ring is the photo, what lies between the ring and the photo's corners is the panel.
TEST_F(LobbyScreenshotTest, TheUserPanelShowsASquarePhotoRoundInsideItsRing) {
    ASSERT_TRUE(renderer);
    ASSERT_FALSE(pictures->promises.empty());
    pictures->promises.back()->Resolve(engine::Texture::Filled(100, 100, 0xE01010FF));
    Shoot("HomeView-UserPanel");
    const auto& screen = renderer->Screen();
    const auto photo = RegionOf(screen, *home->ProfilePicture->Object());
    ASSERT_GT(photo.Width(), 40);
    ExpectRedPhotoRound(screen, photo, 6);  // 6 px corners lie well outside the ring
}

}  // namespace
}  // namespace kolvar::lobby::testing
