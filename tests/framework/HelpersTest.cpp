/*
 * Covers small helpers and widgets: colour parsing, curves, aspect names, the trimming of a
 * complaint's log, switched logging, scroll bar buttons and the sweep that tells rows when they
 * come into view. The first groups call plain functions with fixed inputs. The widget and sweep
 * tests place objects on the fixture's canvas and step the frame loop by hand, so timing does not
 * depend on real time.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/LoggingComponent.h"
#include "framework/UiHelpers.h"
#include "framework/Widgets.h"
#include "platform/base/Log.h"
#include "platform/engine/services/TurkishCulture.h"

namespace kolvar::framework::testing {
namespace {

TEST(HexToColorTest, Forms) {
    struct Case {
        const char* hex;
        float r, g, b, a;
    };
    // Six digits give an opaque colour and eight put alpha last; a # or 0x prefix and lower case
    // are accepted too. Hex 80 is 128, hence 128/255.
    for (const Case& c :
         {Case{"FF8000", 1, 128 / 255.f, 0, 1}, Case{"#FF8000", 1, 128 / 255.f, 0, 1},
          Case{"0xFF8000", 1, 128 / 255.f, 0, 1}, Case{"FF800080", 1, 128 / 255.f, 0, 128 / 255.f},
          Case{"#00ff00", 0, 1, 0, 1}}) {
        const auto col = HexToColorHelper::ToColor(c.hex);
        EXPECT_FLOAT_EQ(col.r, c.r) << c.hex;
        EXPECT_FLOAT_EQ(col.g, c.g) << c.hex;
        EXPECT_FLOAT_EQ(col.b, c.b) << c.hex;
        EXPECT_FLOAT_EQ(col.a, c.a) << c.hex;
    }
}

TEST(BezierTest, EndsAndMiddle) {
    const engine::Vector2 s{0, 0}, e{10, 0}, c{5, 10}, c2{10, 10};
    EXPECT_FLOAT_EQ(BezierCurve::Quadratic(0, s, e, c).x, 0);
    EXPECT_FLOAT_EQ(BezierCurve::Quadratic(1, s, e, c).x, 10);
    // Weights at the middle are 1/4, 1/2, 1/4, so y = 0.5 * 10 = 5. The end point is passed before
    // the control point.
    EXPECT_FLOAT_EQ(BezierCurve::Quadratic(0.5f, s, e, c).y, 5);
    EXPECT_FLOAT_EQ(BezierCurve::Cubic(0, s, c, e, c2).x, 0);
    EXPECT_FLOAT_EQ(BezierCurve::Cubic(1, s, c, e, c2).x, 10);
    // Both control points weigh 3/8 here, so y = 3.75 + 3.75 = 7.5. This also pins the argument
    // order: start, first control, end, second control.
    EXPECT_FLOAT_EQ(BezierCurve::Cubic(0.5f, s, c, e, c2).y, 7.5f);
}

TEST(CanvasRatioTest, AspectBoundaries) {
    struct Case {
        float aspect;
        const char* ratio;
    };
    // The result is not simply the nearest ratio: 1.9 lies closer to 16:9 (about 1.78) than to
    // 21:9 (about 2.33), yet counts as 21:9.
    for (const Case& c : {Case{2.2f, "21:9"}, Case{1.9f, "21:9"}, Case{1.7f, "16:9"},
                          Case{1.6f, "3:2"}, Case{1.5f, "3:2"}, Case{1.33f, "4:3"}})
        EXPECT_EQ(CanvasRatioManager::RatioFor(c.aspect), c.ratio) << c.aspect;
}

TEST(ComplaintTest, CutToTheServerLimitsDroppingTheOldestLinesFirst) {
    std::string log;
    // Each line goes in front of the earlier ones, so the log runs from newest (399) to oldest
    // (0). The letter ğ takes two bytes in UTF-8, which keeps byte and code point counts apart.
    for (int i = 0; i < 400; ++i)
        log = "satır " + std::to_string(i) + " ğğğğğğğğğğğğğğğğğğğğğğğğğğğğğğğğğğğğğğğğ\n" + log;
    const std::string text = "Şikayet metni";
    const std::string out = ComplaintWithLog(text, log);
    EXPECT_LE(out.size(), kComplaintMaxBytes);
    EXPECT_LE(engine::CodePointCount(out), kComplaintMaxCodePoints);
    EXPECT_EQ(out.rfind(text + "\nsatır 399 ", 0), 0u);  // newest line kept
    EXPECT_EQ(out.find("satır 0 "), std::string::npos);  // oldest dropped
    EXPECT_EQ(out.back(), '\n');                         // whole lines only
    // Code points count too: 16,000 one-byte characters are the limit even below the byte limit.
    const std::string ascii(15990, 'a');
    // 15,990 characters, a break and ten digits already make 16,001. The later line "abc" would
    // fit but is not taken either: the cut stops at the first line that does not fit.
    const std::string withAscii = ComplaintWithLog(ascii, "0123456789\nabc\n");
    EXPECT_EQ(withAscii, ascii);  // the ten-character line would pass 16,000 with its breaks
    // A text alone over the limits is cut at a character boundary.
    std::string huge;
    for (int i = 0; i < 20000; ++i) huge += "ş";
    const std::string cut = ComplaintWithLog(huge, log);
    EXPECT_LE(cut.size(), kComplaintMaxBytes);
    // Each ş is two bytes, so an odd size would mean half a character at the end.
    EXPECT_EQ(cut.size() % 2, 0u);
    // Without a log the text comes back with no line break added.
    EXPECT_EQ(ComplaintWithLog("kısa", ""), "kısa");
}

TEST(LoggingComponentTest, OnlyWhileActive) {
    SOManager::ResetLog();
    base::LogCapture capture;
    LoggingComponent::active = false;
    LoggingComponent::Log("gizli");
    EXPECT_TRUE(SOManager::GetLog().empty());
    EXPECT_FALSE(capture.Contains("gizli"));
    LoggingComponent::active = true;
    // While active, a message goes two ways: into the kept log with a line break, and to the base
    // log at Error level.
    LoggingComponent::Log("kart 12");
    EXPECT_EQ(SOManager::GetLog(), "kart 12\n");
    EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "kart 12"));
    LoggingComponent::active = false;
    SOManager::ResetLog();
}

class WidgetTest : public FrameworkFixture {};

TEST_F(WidgetTest, ScrollBarButtonsStepAndClamp) {
    auto* o = scene.CreateObject("Bar", canvas);
    auto* bar = o->Add<engine::Scrollbar>();
    auto* up = scene.CreateObject("Up", canvas)->Add<engine::Button>();
    auto* down = scene.CreateObject("Down", canvas)->Add<engine::Button>();
    auto* buttons = o->Add<ScrollBarButtons>();
    buttons->UpButton = base::MakeHandle(up);
    buttons->DownButton = base::MakeHandle(down);
    bar->SetNumberOfSteps(5);  // the bar keeps its values on quarters; a press adds a fifth
    bar->SetValue(0.5f);
    loop.AdvanceFrames(1);
    // 0.5 + 0.2 = 0.7, which snaps to the quarter 0.75.
    up->onClick.Invoke();
    EXPECT_NEAR(bar->Value(), 0.75f, 1e-5);
    // 0.75 + 0.2 = 0.95 snaps to 1, and the second press stays clamped there.
    up->onClick.Invoke();
    up->onClick.Invoke();
    EXPECT_NEAR(bar->Value(), 1.0f, 1e-5);
    // With zero steps a single press carries the bar the whole way, here from 1 to 0.
    bar->SetNumberOfSteps(0);
    down->onClick.Invoke();
    EXPECT_NEAR(bar->Value(), 0.0f, 1e-5);
}

// A row of a long list, told when it comes into view.
class LazyRow : public engine::Component, public ILazyUIElement {
public:
    void OnLazyUIElement(bool visible, bool firstTime) override {
        heard.push_back({visible, firstTime});
        // Pushed together with `heard`, so an index means the same call in both lists.
        frames.push_back(GetScene().GetTime().FrameCount());
    }
    std::vector<std::pair<bool, bool>> heard;
    std::vector<int64_t> frames;
};

class LazySweepTest : public FrameworkFixture {
protected:
    LazyRow* Row(float x) {
        auto* o = scene.CreateObject("Row", canvas);
        // Anchors and pivot sit in the lower left corner, so x is the row's left edge measured
        // from the canvas's left side.
        o->Rect().SetAnchors({0, 0}, {0, 0});
        o->Rect().SetPivot({0, 0});
        o->Rect().SetSizeDelta({100, 50});
        o->Rect().SetAnchoredPosition({x, 10});
        return o->Add<LazyRow>();
    }
};

TEST_F(LazySweepTest, ReportsEachStateChangeOnceAFrameAndForgetsDestroyedRows) {
    auto* row = Row(2000);  // off screen to the right
    Get<ILazyLoadingService>()->Init();
    Get<ILazyLoadingService>()->Init();  // a second call makes no second observer
    loop.AdvanceFrames(2);
    using P = std::pair<bool, bool>;
    // Even a hidden row gets a first report. The second flag is kept per state: the first hidden
    // and the first visible report carry true, later ones false.
    EXPECT_EQ(row->heard, (std::vector<P>{{false, true}}));
    // The row now spans 1280 to 1380 on a screen 1280 wide, so merely touching the edge counts as
    // visible.
    row->Object()->Rect().SetAnchoredX(1280);  // its left edge on the screen's right edge
    loop.Advance(1.2);
    EXPECT_EQ(row->heard, (std::vector<P>{{false, true}, {true, true}}));
    row->Object()->Rect().SetAnchoredX(-500);
    loop.Advance(1.2);
    row->Object()->Rect().SetAnchoredX(100);
    loop.Advance(1.2);
    EXPECT_EQ(row->heard,
              (std::vector<P>{{false, true}, {true, true}, {false, false}, {true, false}}));
    loop.Advance(3);
    EXPECT_EQ(row->heard.size(), 4u);  // a steady row hears nothing more

    // Ten rows entering at once are told over ten consecutive frames.
    std::vector<LazyRow*> rows;
    for (int i = 0; i < 10; ++i) rows.push_back(Row(10.0f * i));
    loop.Advance(1.5);
    std::vector<int64_t> frames;
    for (auto* r : rows) {
        // An assertion that stops the test, because frames[0] is read next.
        ASSERT_EQ(r->frames.size(), 1u);
        frames.push_back(r->frames[0]);
    }
    // Consecutive frame numbers in creation order show that the sweep makes one call a frame.
    for (size_t i = 1; i < frames.size(); ++i) EXPECT_EQ(frames[i], frames[i - 1] + 1);

    // Destroyed rows go away without being called again.
    for (auto* r : rows) scene.Destroy(r->Object());
    // The pointers in `rows` must not be used from here on.
    loop.Advance(2.5);
    int observers = 0;
    for (size_t i = 0; i < root->ChildCount(); ++i)
        if (root->Child(i)->Name() == "LazyLoadingObserverView") ++observers;
    EXPECT_EQ(observers, 1);
}

}  // namespace
}  // namespace kolvar::framework::testing
