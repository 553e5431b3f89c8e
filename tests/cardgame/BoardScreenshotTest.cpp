// The board mid-hand as a person sees it, drawn by the headless renderer (the picture is saved
// under <build>/screenshots/cardgame), and what a frame with one card in flight repaints.

#include <filesystem>

#include "platform/engine/ui/Image.h"
#include "platform/render/Renderer.h"
#include "tests/cardgame/BoardFixture.h"
#include "tests/platform/render/ScreenProbe.h"

namespace kolvar::cardgame::testing {
namespace {

using namespace render::testing;

class BoardScreenshotTest : public BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        ASSERT_TRUE(MakeRenderer());
    }
    void TearDown() override {
        BoardFixture::TearDown();
        renderer.reset();
    }
    std::filesystem::path Dir() {
        auto dir = std::filesystem::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "cardgame";
        std::filesystem::create_directories(dir);
        return dir;
    }
    // The table's felt under the board, as the table screen lays it.
    void Felt() {
        engine::SceneObject* felt = scene.CreateObject("Felt", canvas);
        felt->Rect().SetAnchors({0, 0}, {1, 1});
        felt->Rect().SetSizeDelta({0, 0});
        felt->Add<engine::Image>()->SetSpriteByName("TableFelt");
        felt->MoveToFirst();
    }
};

TEST_F(BoardScreenshotTest, MidHandAtFourSeats) {
    Build(4, 1);
    Felt();
    GameViewMediator& board = OpenBoard();
    auto s = FirstDeal({1, 15, 29, 43}, 1, {11}, 52);
    Get<KolvarSetFirstCardsSignal>()->Dispatch(s);
    Advance(2.6);
    // The opponents take the centre and make a special capture, my partner takes the next
    // centre, three cards are left lying.
    auto& played = *Get<KolvarCardPlayedSignal>();
    played.Dispatch(Played(2, 14, 3, "get"));
    played.Dispatch(Played(3, 24, 4));
    played.Dispatch(Played(4, 37, 1, "kolvar"));
    played.Dispatch(Played(3, 25, 2));
    played.Dispatch(Played(2, 40, 3));
    played.Dispatch(Played(3, 26, 4, "get"));
    played.Dispatch(Played(2, 16, 3));
    played.Dispatch(Played(3, 27, 4));
    played.Dispatch(Played(4, 28, 1));
    Advance(12.0);
    ASSERT_FALSE(board.Queue().Running());
    EXPECT_EQ(Values(Pos::Bottom), (std::vector<std::int32_t>{1, 15, 29, 43}));
    EXPECT_EQ(KolvarRow(board.View->RightCardStack), (std::vector<std::int32_t>{24}));
    EXPECT_EQ(StackCards(board.View->BottomCardStack), 3u);
    EXPECT_EQ(CentreValues(), (std::vector<std::int32_t>{16, 27, 28}));
    // A card of seat 4 on its way into the centre.
    Get<KolvarCardPlayedSignal>()->Dispatch(Played(4, 30, 1));
    Frames(3);
    Advance(0.1);
    renderer->Painter().Invalidate();
    Frames(1);
    EXPECT_TRUE(renderer->SaveScreenshot(Dir() / "GameView-mid-hand.png"));

    const render::PixelBuffer& screen = renderer->Screen();
    EXPECT_GT(Drawn(screen, RegionOf(screen, board.View->BottomCardContainer->Object())), 0.1)
        << "the fan cannot be seen";
    EXPECT_GT(Drawn(screen, RegionOf(screen, board.View->CenterCardContainer->Object())), 0.1)
        << "the centre cannot be seen";

    // The next frame of the flight repaints the card's path, not the table.
    Frames(1);
    const auto& stats = renderer->Painter().LastStats();
    EXPECT_GT(stats.pixels, 0u);
    EXPECT_LT(stats.pixels, 1280u * 720u / 8) << "a card in flight repainted the table";
}

}  // namespace
}  // namespace kolvar::cardgame::testing
