// The seats in their states, the pre-game panel and the end panel drawn headless on the felt at
// the client's reference size; the pictures land in <build>/screenshots/table for people to look
// at, and a few checks make sure what a player must see is there.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/Renderer.h"
#include "table/GameFinishedView.h"
#include "table/GameFinishedViewMediator.h"
#include "table/GameStartingView.h"
#include "table/GameStartingViewMediator.h"
#include "table/IngamePlayerView.h"
#include "table/IngamePlayerViewMediator.h"
#include "tests/platform/render/ScreenProbe.h"
#include "tests/table/TableViewsFixture.h"

namespace kolvar::table::testing {
namespace {

namespace fs = std::filesystem;
using namespace render::testing;
using render::Rgba8;

// Builds the real table views on a stretched felt, takes a picture at two moments and samples
// pixels where a player must see something. The first moment shows four seats with the starting
// panel; the second shows the end panel alone with the seats. The fixture supplies scene, loop,
// canvas and views, and this class adds the view-to-mediator bindings and a renderer over that
// same scene. Each pixel check follows a Shoot call, because Shoot first runs two frames so that
// the latest changes are drawn.
class TableViewsScreenshotTest : public TableViewsFixture {
protected:
    void Bind(inject::CommandBinder&, inject::InjectionBinder&,
              inject::MediationBinder& m) override {
        m.Bind<IngamePlayerView, IngamePlayerViewMediator>();
        m.Bind<GameStartingView, GameStartingViewMediator>();
        m.Bind<GameFinishedView, GameFinishedViewMediator>();
    }
    void SetUp() override {
        // The base goes first: the renderer and the felt below are built on its scene, loop and
        // canvas.
        TableViewsFixture::SetUp();
        // The renderer decodes the real pictures.
        engine::SpriteStore::Default().Clear();
        renderer = render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                            {.headless = true, .width = 1280, .height = 720});
        framework::LibraryManager::loadAssets();
        RegisterTableComponents();
        auto* felt = scene.CreateObject("Felt", canvas);
        // Anchors in opposite corners plus a zero size delta stretch the felt over the whole
        // canvas, whatever size that has.
        felt->Rect().SetAnchors({0, 0}, {1, 1});
        felt->Rect().SetSizeDelta({0, 0});
        felt->Add<engine::Image>()->SetSpriteByName("TableFelt");
    }
    void TearDown() override {
        // The renderer was created on the fixture's scene and loop, so it is released before the
        // base takes those down.
        renderer.reset();
        TableViewsFixture::TearDown();
    }
    IngamePlayerView* SeatAt(std::int32_t slot, IngamePlayerPosition position,
                             engine::Vector2 where) {
        auto* v = views->Create<IngamePlayerView>();
        // Slot and position are filled in before the caller runs a frame, so the view already has
        // them when the loop first moves.
        v->Slot = slot;
        v->Position = position;
        v->Object()->Rect().SetAnchoredPosition(where);
        return v;
    }
    void Shoot(const std::string& name) {
        Frames(2);
        ASSERT_TRUE(renderer);
        fs::path dir = fs::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "table";
        // Makes missing parent folders too, and an existing folder is no error, so repeated runs
        // work.
        fs::create_directories(dir);
        EXPECT_TRUE(renderer->SaveScreenshot(dir / (name + ".png"))) << name;
    }
    std::unique_ptr<render::Renderer> renderer;
};

// A user with every extra this picture needs: a name with Turkish letters, the VIP flag, a
// seven-digit amount and a gift. The last two are nested, the gift two levels deep ("details"
// holds "gift", which holds "t").
UserPtr Vip() {
    auto user = std::make_shared<User>(21, "1021", false);
    user->SetVariable(Variable::String("screenName", "Ayşe Yılmaz"));
    user->SetVariable(Variable::Bool("isVip", true));
    auto chips = SFSObject::NewInstance();
    chips->PutLong("p", 2450000);
    user->SetVariable(Variable::Object("b_p", chips));
    auto gift = SFSObject::NewInstance();
    gift->PutInt("t", 5);
    auto details = SFSObject::NewInstance();
    details->PutSFSObject("gift", gift);
    user->SetVariable(Variable::Object("details", details));
    return user;
}

TEST_F(TableViewsScreenshotTest, SeatsCountdownAndEndPanel) {
    auto* bottom = SeatAt(1, IngamePlayerPosition::Bottom, {0, -270});
    auto* right = SeatAt(2, IngamePlayerPosition::Right, {480, 0});
    auto* top = SeatAt(3, IngamePlayerPosition::Top, {0, 270});
    auto* left = SeatAt(4, IngamePlayerPosition::Left, {-480, 0});
    // Lets the new seats run a frame before users are assigned and signals dispatched, so that
    // their mediators are listening by then.
    Frames();
    auto vip = Vip();
    bottom->SetUser(vip);
    bottom->SetActive(true);
    bottom->ShowTimer(true);
    bottom->SetTimerFill(0.6f);
    bottom->SetPoint("12");
    right->SetIsBot(true);
    left->SetAction(IngamePlayerView::ButtonAction::Invite);
    auto player = MakeUser(22, "1022", "Deniz");
    auto settings = SFSObject::NewInstance();
    settings->PutInt("tableChat", 1);
    player->SetVariable(Variable::Object("settings", settings));
    top->SetUser(player);
    top->Dealer->SetActive(true);
    Get<StartGameSignal>()->Dispatch(3);
    auto say = Get<connection::SmartFoxPublicMessageSignal>();
    // The two messages mix Turkish letters, a markup tag and an emoji for the person looking at
    // the picture; the checks further down only measure how much of the text area is drawn.
    say->Dispatch(table, vip, "Merhaba, iyi oyunlar herkese! <b>Bol şans</b>", nullptr);
    say->Dispatch(table, player, "Selam 👋", nullptr);

    auto tableSettings = SFSObject::NewInstance();
    tableSettings->PutInt("point", 250000);
    tableSettings->PutInt("type", 2);
    tableSettings->PutInt("gs", 151);
    tableSettings->PutInt("timer", 15);
    SetSettings(tableSettings);
    // Created after the table settings are in place, so the panel has them to show from the start.
    auto* panel = views->Create<GameStartingView>();
    ASSERT_TRUE(panel);
    panel->SetTime(20);
    Advance(0.5);
    Shoot("Seats-Countdown");

    const auto& screen = renderer->Screen();
    // The bubble carries the message's letters; the invitation seat its blue offer; the name box
    // of the seat whose turn it is is green.
    EXPECT_GT(Drawn(screen, RegionOf(screen, *bottom->ChatBubbleText->Object(), 4)), 0.03);
    // More than 2 % of the region must be clearly blue. A pixel (40, 90, 200) counts because 200 >
    // 100; a grey one never does, its red and blue being equal.
    EXPECT_GT(Share(screen, RegionOf(screen, *left->InviteContainer.Get(), 0),
                    [](Rgba8 p) { return p.b > p.r + 60; }),
              0.02);
    // Green must lead red by more than 40 and blue by more than 20 on over 30 % of the region:
    // (50, 120, 60) counts, (90, 120, 60) does not, as 120 is not above 130.
    EXPECT_GT(Share(screen, RegionOf(screen, *bottom->UserInfoContainer.Get(), 8),
                    [](Rgba8 p) { return p.g > p.r + 40 && p.g > p.b + 20; }),
              0.3);
    EXPECT_GT(Drawn(screen, RegionOf(screen, *panel->InfoText->Object(), 2)), 0.03);
    // The top seat's bubble stays on the screen.
    const auto bubble = RegionOf(screen, *top->ChatBubbleContainer.Get(), 0);
    EXPECT_GT(bubble.Height(), 40);
    EXPECT_GT(Drawn(screen, RegionOf(screen, *top->ChatBubbleText->Object(), 4)), 0.01);

    // Removed first so that the starting panel does not appear in the end panel's picture.
    views->Destroy(*panel);
    auto result = SFSObject::NewInstance();
    result->PutUtfString("userName", "Can ve Alice");
    auto* finished = views->Create<GameFinishedView>();
    ASSERT_TRUE(finished);
    // The result is handed over after creation but before the next frame, the same order the other
    // panels' tests follow.
    finished->Data = result;
    Advance(0.9);
    Shoot("EndPanel-Confetti");
    EXPECT_GT(
        Drawn(renderer->Screen(), RegionOf(renderer->Screen(), *finished->TitleText->Object(), 2)),
        0.03);
}

}  // namespace
}  // namespace kolvar::table::testing
