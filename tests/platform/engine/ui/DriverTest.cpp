/*
 * Exercises the UI driver against a small scene: reading texts, finding objects, tapping and
 * saving screenshots, then the scroll view that taps and recycling lists depend on. The fixture
 * supplies the driver and canvasObject, and each test builds its own boxes under that canvas. Taps
 * go in at screen coordinates and come out as entries in a list of clicks, so the tests see which
 * element received them.
 */
#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Text.h"

namespace kolvar::engine::testing {
namespace {

class DriverTest : public UiFixture {};

// Plays both the screen source and the encoder, so one object can be passed twice to SetCapture
// and no renderer is needed.
class FakeCapture : public IScreenCapture, public IImageEncoder {
public:
    std::shared_ptr<Texture> CaptureScreen() override { return Texture::Filled(2, 2, 0xff0000ff); }
    std::vector<uint8_t> EncodePng(const Texture& t) override {
        // Four marker bytes plus width and height give 6 bytes, the file size expected after a
        // successful save.
        return {0x89, 'P', 'N', 'G', uint8_t(t.Width()), uint8_t(t.Height())};
    }
};

TEST_F(DriverTest, ReadsVisibleTextsFindsViewsAndSavesScreenshots) {
    SceneObject* panel = Box(canvasObject, "Panel", 0, 0, 500, 500);
    Text* a = Box(panel, "Title", 0, 0, 500, 100, false)->Add<Text>();
    a->SetText("<color=#ff0000>Masa</color> 12");
    Text* hidden = Box(panel, "Hidden", 0, 0, 500, 100, false)->Add<Text>();
    hidden->SetText("görünmez");
    hidden->Object()->SetActive(false);
    Text* caps = Box(panel, "Caps", 0, 0, 500, 100, false)->Add<Text>();
    caps->SetText("istanbul");
    caps->SetUpperCase(true);
    // Texts come in child order with markup removed and upper-casing applied by Turkish rules. The
    // inactive one is left out.
    EXPECT_EQ(driver.TextsOnScreen(), (std::vector<std::string>{"Masa 12", "İSTANBUL"}));
    EXPECT_TRUE(driver.IsTextOnScreen("Masa"));
    EXPECT_FALSE(driver.IsTextOnScreen("görünmez"));
    EXPECT_EQ(driver.FindView<Text>(), a);
    EXPECT_EQ(driver.Find("Canvas/Panel/Caps"), caps->Object());
    // A bare name is found at depth, without the path from the canvas.
    EXPECT_EQ(driver.Find("Caps"), caps->Object());
    EXPECT_FALSE(driver.Tap("Canvas/Panel/Hidden"));
    EXPECT_FALSE(driver.Tap("Nowhere"));

    // The process id keeps test runs going on at the same time apart. The folder is not created
    // here, so saving has to create it.
    auto file = std::filesystem::temp_directory_path() /
                ("kolvar-ui-shot-" + std::to_string(::getpid())) / "001-Panel.png";
    EXPECT_FALSE(driver.SaveScreenshot(file));  // no renderer attached
    FakeCapture capture;
    driver.SetCapture(&capture, &capture);
    ASSERT_TRUE(driver.SaveScreenshot(file));
    EXPECT_EQ(std::filesystem::file_size(file), 6u);
    std::filesystem::remove_all(file.parent_path());
}

TEST_F(DriverTest, MaskedRowsScrolledOutOfTheViewportTakeNoClicks) {
    std::vector<std::string> clicks;
    SceneObject* view = Box(canvasObject, "View", 100, 100, 300, 200);
    view->Add<Mask>();
    auto* scroll = view->Add<ScrollRect>();
    // Starting at y -400 with height 600, the content's top edge is at 200, level with the top of
    // the view.
    SceneObject* content = Box(view, "Content", 0, -400, 300, 600, false);
    scroll->SetContent(&content->Rect());
    SceneObject* row = Box(content, "Row", 0, 0, 300, 100);
    row->Add<Button>()->onClick.AddListener([&] { clicks.push_back("row"); });
    SceneObject* under = Box(canvasObject, "Under", 100, 0, 300, 100);
    // Child order decides what lies on top. As first child, Under sits beneath View and gets a tap
    // where View's content does not take it.
    under->MoveToFirst();
    under->Add<Button>()->onClick.AddListener([&] { clicks.push_back("under"); });
    // The row now lies at screen y 50..150, half below the viewport's bottom edge (100).
    content->Rect().SetAnchoredPosition({0, -50});
    driver.TapAt({150, 60});  // on the row, but outside the mask: the element below gets it
    EXPECT_EQ(clicks, std::vector<std::string>{"under"});
    driver.TapAt({150, 120});  // on the row inside the viewport
    EXPECT_EQ(clicks, (std::vector<std::string>{"under", "row"}));
    EXPECT_FLOAT_EQ(scroll->ContentHeight(), 600);
}

TEST_F(DriverTest, ContentOffsetForRecyclingListsCountsDownFromTheTop) {
    SceneObject* view = Box(canvasObject, "View", 0, 0, 300, 200);
    auto* scroll = view->Add<ScrollRect>();
    SceneObject* content = Box(view, "Content", 0, 0, 300, 1000, false);
    // Pivot and anchors at the top left make the anchored y the distance the content's top has
    // moved above the view's top, which is the offset being read.
    content->Rect().SetPivot({0, 1});
    content->Rect().SetAnchors({0, 1}, {0, 1});
    content->Rect().SetAnchoredPosition({0, 0});
    scroll->SetContent(&content->Rect());
    EXPECT_FLOAT_EQ(scroll->VerticalContentOffset(), 0);
    content->Rect().SetAnchoredPosition({0, 250});
    EXPECT_FLOAT_EQ(scroll->VerticalContentOffset(), 250);
    // With the pivot on the top edge, the extra 1000 units are added below, so the offset of 250
    // does not change.
    scroll->SetContentHeight(2000);
    EXPECT_FLOAT_EQ(scroll->ContentHeight(), 2000);
    EXPECT_FLOAT_EQ(scroll->VerticalContentOffset(), 250);  // the top stays where it was
}

}  // namespace
}  // namespace kolvar::engine::testing
