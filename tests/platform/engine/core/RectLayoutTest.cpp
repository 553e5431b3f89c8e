/*
 * Checks where rectangles end up on the screen and how canvases, canvas groups, the camera and
 * layout controllers derive their values. Most of the tests build a scene with one scaled canvas
 * through MakeCanvas(), set anchors, pivots, sizes or flags on objects below it, and read the
 * results back at once. Expected numbers are either worked out by hand in pixels or computed again
 * in double precision from the formula. The layout tests at the end add controllers of their own
 * and drive them through FrameLoop::Tick() or ForceRebuild(), including controllers that destroy
 * objects while they run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/ILayoutController.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/Scene.h"

namespace kolvar::engine {
namespace {

// Screen size in pixels, with the resolution the interface is designed for. match weighs the two
// ratios: 0 follows the width, 1 the height, and values between blend them.
struct ScreenSetup {
    int width;
    int height;
    Vector2 reference;
    float match;
};

// Returns the canvas object, which the scene owns. Its root is the scene's Root(0) when the scene
// was empty before the call.
SceneObject* MakeCanvas(Scene& scene, const ScreenSetup& s) {
    scene.SetScreenSize(s.width, s.height);
    // The root canvas sits under a plain root object, as the client's scene has it.
    SceneObject* root = scene.CreateObject("Bootstrap");
    root->Rect().SetAnchoredPosition({-5000, 123});  // must not move the overlay canvas
    SceneObject* canvas = scene.CreateObject("Canvas", root);
    canvas->Add<Canvas>();
    auto* scaler = canvas->Add<CanvasScaler>();
    scaler->SetReferenceResolution(s.reference);
    scaler->SetMatchWidthOrHeight(s.match);
    return canvas;
}

// One rectangle under the canvas. Positions and sizes are in canvas units, while the expected
// edges are in screen pixels, after scaling.
struct CornerCase {
    const char* name;
    ScreenSetup screen;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // Bottom-left and top-right in screen pixels; NAN where only the formula below can say.
    float left, bottom, right, top;
};

// The first has a scale of 1 and the second of 2. The third gives about 1.195, the square root of
// (1170/1080) * (2532/1920), so its canvas sizes are not whole numbers and rounding can show.
const ScreenSetup kPhone{1080, 1920, {1080, 1920}, 0.5f};
const ScreenSetup kDouble{2160, 3840, {1080, 1920}, 0.5f};
const ScreenSetup kOdd{1170, 2532, {1080, 1920}, 0.5f};

class WorldCorners : public ::testing::TestWithParam<CornerCase> {};

TEST_P(WorldCorners, MatchTheLayoutFormulas) {
    const CornerCase& c = GetParam();
    Scene scene;
    SceneObject* canvas = MakeCanvas(scene, c.screen);
    SceneObject* e = scene.CreateObject("E", canvas);
    RectTransform& r = e->Rect();
    r.SetAnchors(c.anchorMin, c.anchorMax);
    r.SetPivot(c.pivot);
    r.SetAnchoredPosition(c.anchoredPosition);
    r.SetSizeDelta(c.sizeDelta);
    // The corners run from the bottom left by way of the top left and the top right to the bottom
    // right, so 0 and 2 fix the rectangle and 1 and 3 must repeat their coordinates.
    auto corners = r.WorldCorners();
    // Exact comparisons: the right and top screen edges must come out as the very pixel values.
    if (!std::isnan(c.left)) {
        // NAN compares unequal to everything, itself included, so this comparison has to be
        // skipped for an edge that is not given.
        EXPECT_EQ(corners[0].x, c.left) << c.name;
    }
    EXPECT_EQ(corners[0].y, c.bottom) << c.name;
    if (!std::isnan(c.right)) {
        EXPECT_EQ(corners[2].x, c.right) << c.name;
    }
    EXPECT_EQ(corners[2].y, c.top) << c.name;
    EXPECT_EQ(corners[1], Vector2(corners[0].x, corners[2].y)) << c.name;
    EXPECT_EQ(corners[3], Vector2(corners[2].x, corners[0].y)) << c.name;

    // Each ratio is raised to its share of match and the two are multiplied: for kDouble, 2^0.5 *
    // 2^0.5 = 2.
    double scale = std::pow(double(c.screen.width) / c.screen.reference.x, 1 - c.screen.match) *
                   std::pow(double(c.screen.height) / c.screen.reference.y, c.screen.match);
    // The anchors take their share of the canvas width and the size delta is added. For the
    // stretched case with margins that is (1 - 0) * 1080 - 40 = 1040, which matches the edges 20
    // and 1060.
    double width = (c.anchorMax.x - c.anchorMin.x) * (c.screen.width / scale) + c.sizeDelta.x;
    EXPECT_NEAR(r.Width(), width, 1e-3) << c.name;
    // Width() is in canvas units and the corners are in pixels: on kDouble a width of 200 must
    // span 400 pixels, from 900 to 1300.
    EXPECT_NEAR(corners[2].x - corners[0].x, width * scale, 1e-3) << c.name;
}

// The edges follow from anchor, offset and pivot. For "canvas scaled twice" the pivot lies at 1080
// + 10 * 2 = 1100 and half the width is 100 * 2, which gives 900 and 1300. For "bottom-right
// anchor, left pivot" the left edge is 1080 - 100 = 980 and the width of 100 ends at 1080.
INSTANTIATE_TEST_SUITE_P(AnchorsAndPivots, WorldCorners,
                         ::testing::Values(CornerCase{"centred",
                                                      kPhone,
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {200, 100},
                                                      440,
                                                      910,
                                                      640,
                                                      1010},
                                           CornerCase{"stretched over the screen",
                                                      kPhone,
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {0, 0},
                                                      0,
                                                      0,
                                                      1080,
                                                      1920},
                                           CornerCase{"stretched with margins",
                                                      kPhone,
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {-40, -40},
                                                      20,
                                                      20,
                                                      1060,
                                                      1900},
                                           CornerCase{"flush right",
                                                      kPhone,
                                                      {1, 0.5f},
                                                      {1, 0.5f},
                                                      {1, 0.5f},
                                                      {0, 0},
                                                      {300, 100},
                                                      780,
                                                      910,
                                                      1080,
                                                      1010},
                                           CornerCase{"bottom-right anchor, left pivot",
                                                      kPhone,
                                                      {1, 0},
                                                      {1, 0},
                                                      {0, 0},
                                                      {-100, 10},
                                                      {100, 100},
                                                      980,
                                                      10,
                                                      1080,
                                                      110},
                                           CornerCase{"top-left with offset",
                                                      kPhone,
                                                      {0, 1},
                                                      {0, 1},
                                                      {0, 1},
                                                      {20, -30},
                                                      {100, 50},
                                                      20,
                                                      1840,
                                                      120,
                                                      1890},
                                           CornerCase{"canvas scaled twice",
                                                      kDouble,
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {10, 0},
                                                      {200, 100},
                                                      900,
                                                      1820,
                                                      1300,
                                                      2020},
                                           CornerCase{"odd screen, right column",
                                                      kOdd,
                                                      {1, 0},
                                                      {1, 1},
                                                      {1, 0.5f},
                                                      {0, 0},
                                                      {137.3f, 0},
                                                      NAN,
                                                      0,
                                                      1170,
                                                      2532},
                                           CornerCase{"odd screen, just past the right edge",
                                                      kOdd,
                                                      {1, 0},
                                                      {1, 1},
                                                      {0, 0.5f},
                                                      {0, 0},
                                                      {80, 0},
                                                      1170,
                                                      0,
                                                      NAN,
                                                      2532}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& ch : n) {
                                 // Test names may hold only letters, digits and underscores, so
                                 // spaces, commas and hyphens are replaced. Names must still
                                 // differ afterwards. The cast is needed because isalnum() is
                                 // undefined for negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             }
                             return n;
                         });

// The last case has no fixed right edge: check it apart, its left edge is the point.
TEST(WorldCorners, ElementJustOffTheRightEdgeStartsExactlyAtTheScreenWidth) {
    Scene scene;
    SceneObject* canvas = MakeCanvas(scene, kOdd);
    SceneObject* e = scene.CreateObject("Row", canvas);
    // Both anchors lie on the right edge and the pivot on the element's left side, so its left
    // edge falls on the screen width whatever its own width is.
    e->Rect().SetAnchors({1, 0.5f}, {1, 0.5f});
    e->Rect().SetPivot({0, 0.5f});
    e->Rect().SetSizeDelta({93.7f, 40});
    // Compared exactly: the canvas width is 1170 divided by a scale that does not come out even,
    // and multiplying back must not leave a fraction of a pixel on the screen.
    EXPECT_EQ(e->Rect().WorldBounds().x, 1170.0f);
    EXPECT_TRUE(e->Rect().HasScreenRect());
    // Root(0) is the plain "Bootstrap" object that holds the canvas, so this object has no canvas
    // above it.
    EXPECT_FALSE(scene.CreateObject("Observer", scene.Root(0))->Rect().HasScreenRect())
        << "beside the canvas, not under it";
}

TEST(CanvasScalerFormula, ScaleWithScreenSize) {
    struct Case {
        float w, h, rx, ry, m;
    } cases[] = {
        {1080, 1920, 1080, 1920, 0.5f}, {2160, 1920, 1080, 1920, 0},
        {2160, 1920, 1080, 1920, 1},    {2160, 1920, 1080, 1920, 0.5f},
        {750, 1334, 1080, 1920, 0.5f},  {1000, 1000, 800, 600, 0.25f},
        {600, 2400, 1080, 1920, 0.8f},
    };
    for (const auto& c : cases) {
        // A 2160x1920 screen against 1080x1920 gives 2 with match 0, 1 with match 1, and about
        // 1.414 with match 0.5, since the blend multiplies powers and does not average.
        double expected = std::pow(c.w / c.rx, 1.0 - c.m) * std::pow(c.h / c.ry, double(c.m));
        EXPECT_NEAR(CanvasScaler::ScaleWithScreenSize(c.w, c.h, {c.rx, c.ry}, c.m), expected, 1e-5)
            << c.w << "x" << c.h << " ref " << c.rx << "x" << c.ry << " m " << c.m;
    }
    Scene scene;
    // With match 0 the scale is 2160 / 1080 = 2, so the canvas measures 2160 / 2 by 1920 / 2
    // units.
    SceneObject* canvas = MakeCanvas(scene, {2160, 1920, {1080, 1920}, 0});
    EXPECT_FLOAT_EQ(canvas->Find<Canvas>()->ScaleFactor(), 2.0f);
    EXPECT_EQ(canvas->Rect().Size(), Vector2(1080, 960))
        << "the root canvas is the screen over the scale";
    // The new scale is read without a tick in between, so a change of screen size must take effect
    // at once.
    scene.SetScreenSize(1080, 1920);
    EXPECT_FLOAT_EQ(canvas->Find<Canvas>()->ScaleFactor(), 1.0f) << "follows the screen";
    // In this mode the screen and the reference resolution no longer count, and the constant
    // factor is the scale.
    canvas->Find<CanvasScaler>()->SetScaleMode(CanvasScaler::Mode::ConstantPixelSize);
    canvas->Find<CanvasScaler>()->SetConstantScaleFactor(3);
    EXPECT_FLOAT_EQ(canvas->Find<Canvas>()->ScaleFactor(), 3.0f);
}

TEST(RectConversions, OffsetsMoveTheAnchoredPositionAndSize) {
    Scene scene;
    SceneObject* canvas = MakeCanvas(scene, kPhone);
    RectTransform& r = scene.CreateObject("Panel", canvas)->Rect();
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    // The offsets are the distances of the lower-left and upper-right corners from their anchors.
    // The size delta is their difference, (-30 - 10, -40 - 20), and with a centred pivot the
    // position is their midpoint, (-10, -10).
    r.SetOffsetMin({10, 20});
    r.SetOffsetMax({-30, -40});
    EXPECT_EQ(r.SizeDelta(), Vector2(-40, -60));
    EXPECT_EQ(r.AnchoredPosition(), Vector2(-10, -10));
    EXPECT_EQ(r.OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(r.OffsetMax(), Vector2(-30, -40));
    auto corners = r.WorldCorners();
    EXPECT_EQ(corners[0], Vector2(10, 20));
    // The upper-right corner is the screen's minus the margins: 1080 - 30 and 1920 - 40.
    EXPECT_EQ(corners[2], Vector2(1050, 1880));
    r.SetPivot({0, 1});
    // Read after the pivot has changed, because the offsets depend on the pivot as well as on
    // position and size. Setting one of them must then adjust both position and size to hold the
    // other still.
    Vector2 max = r.OffsetMax();
    r.SetOffsetMin({0, 0});
    EXPECT_EQ(r.OffsetMin(), Vector2(0, 0));
    EXPECT_EQ(r.OffsetMax(), max) << "setting one offset keeps the other";
}

TEST(RectConversions, ScreenToLocalAndBackThroughRotationAndScale) {
    Scene scene;
    SceneObject* canvas = MakeCanvas(scene, kDouble);  // scale 2
    SceneObject* panel = scene.CreateObject("Panel", canvas);
    panel->Rect().SetSizeDelta({200, 100});
    panel->Rect().SetLocalRotation(90);
    SceneObject* inner = scene.CreateObject("Inner", panel);
    inner->Rect().SetSizeDelta({40, 20});
    // A quarter turn takes (50, 0) in the panel to (0, 50), and the canvas scale doubles it: hence
    // 100 pixels above the panel's centre.
    inner->Rect().SetAnchoredPosition({50, 0});
    inner->Rect().SetLocalScale(Vector3{2, 1, 1});

    // Panel: centre (1080, 1920); its local (-100, -50) turns to (50, -100) and doubles.
    auto corners = panel->Rect().WorldCorners();
    EXPECT_NEAR(corners[0].x, 1080 + 100, 1e-3);
    EXPECT_NEAR(corners[0].y, 1920 - 200, 1e-3);
    EXPECT_FLOAT_EQ(inner->Rect().WorldRotation(), 90);
    // The canvas scale of 2 times the object's own 2.
    EXPECT_FLOAT_EQ(inner->Rect().LossyScale().x, 4);
    Vector3 innerWorld = inner->Rect().WorldPosition();
    EXPECT_NEAR(innerWorld.x, 1080, 1e-3);
    EXPECT_NEAR(innerWorld.y, 1920 + 100, 1e-3);

    // The points lie both inside and outside the rectangle, as the conversion has to work for the
    // whole plane and not just for hits.
    const Vector2 points[] = {{0, 0}, {1080, 2020}, {1090, 2100}, {2160, 3840}, {1234.5f, 17.25f}};
    for (Vector2 p : points) {
        auto local = inner->Rect().ScreenToLocalPoint(p);
        ASSERT_TRUE(local.has_value());
        Vector2 back = inner->Rect().LocalToWorld(*local);
        EXPECT_NEAR(back.x, p.x, 1e-2);
        EXPECT_NEAR(back.y, p.y, 1e-2);
    }
    // Inner spans 80 x 20 in the panel, turned upright and doubled: x 1060..1100, y 1940..2100.
    EXPECT_TRUE(inner->Rect().ContainsScreenPoint({1099, 2099}));
    EXPECT_TRUE(inner->Rect().ContainsScreenPoint({1100, 1940})) << "edges are inside";
    EXPECT_FALSE(inner->Rect().ContainsScreenPoint({1101, 2020}));
    EXPECT_FALSE(inner->Rect().ContainsScreenPoint({1080, 2101}));
    // With a scale of zero in x, many local points fall on the same screen point, so the
    // conversion must return no value instead of dividing by zero.
    inner->Rect().SetLocalScale(Vector3{0, 1, 1});
    EXPECT_FALSE(inner->Rect().ScreenToLocalPoint({0, 0}).has_value())
        << "a flattened rect has no inverse";
}

TEST(RectConversions, ReparentingKeepsWorldOrLocalLayout) {
    Scene scene;
    SceneObject* canvas = MakeCanvas(scene, kPhone);
    SceneObject* a = scene.CreateObject("A", canvas);
    a->Rect().SetAnchoredPosition({-200, 300});
    SceneObject* b = scene.CreateObject("B", canvas);
    b->Rect().SetAnchoredPosition({250, -100});
    // The new parent is scaled and turned, so keeping the world layout takes more than a shifted
    // position: the item's own scale and rotation have to cancel those of B.
    b->Rect().SetLocalScale(2);
    b->Rect().SetLocalRotation(30);
    SceneObject* item = scene.CreateObject("Item", a);
    item->Rect().SetAnchoredPosition({10, 20});

    Vector3 world = item->Rect().WorldPosition();
    // The second argument chooses what survives: true keeps the place on the screen and recomputes
    // the local values, false keeps the local values and lets the item move on the screen.
    ASSERT_TRUE(item->SetParent(b, true));
    EXPECT_NEAR(item->Rect().WorldPosition().x, world.x, 1e-3);
    EXPECT_NEAR(item->Rect().WorldPosition().y, world.y, 1e-3);
    EXPECT_NEAR(item->Rect().WorldRotation(), 0, 1e-4);
    EXPECT_NEAR(item->Rect().LossyScale().x, 1, 1e-5);

    ASSERT_TRUE(item->SetParent(a, false));
    // Read here because the move into B has rewritten the local values; they are no longer the
    // (10, 20) set at the start.
    Vector2 keptLocal = item->Rect().AnchoredPosition();
    ASSERT_TRUE(item->SetParent(b, false));
    EXPECT_EQ(item->Rect().AnchoredPosition(), keptLocal);
    // item is under b and canvas is above both, so each of these calls would close a loop. They
    // must return false and leave the tree alone.
    EXPECT_FALSE(b->SetParent(item)) << "no cycles";
    EXPECT_FALSE(canvas->SetParent(item));
    EXPECT_FALSE(canvas->SetParent(canvas));
}

TEST(RectConversions, CameraScreenToWorldIsOrthographicSizeFiveCentred) {
    Scene scene;
    scene.SetScreenSize(1080, 1920);
    const Camera& cam = scene.MainCamera();
    struct Case {
        // The view is 10 units high, so 1920 pixels make 192 pixels a unit and the middle of the
        // screen is the origin. Half the width is 540 / 192 = 2.8125 units.
        Vector2 screen, world;
    } cases[] = {
        {{540, 960}, {0, 0}},        {{540, 1920}, {0, 5}},    {{540, 0}, {0, -5}},
        {{1080, 960}, {2.8125f, 0}}, {{0, 0}, {-2.8125f, -5}}, {{540, 960 + 192 * 3.6f}, {0, 3.6f}},
    };
    for (const auto& c : cases) {
        Vector2 w = cam.ScreenToWorld(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
        Vector2 s = cam.WorldToScreen(c.world);
        // The tolerance is wider than for world units, because one unit covers 192 pixels and
        // magnifies the rounding error.
        EXPECT_NEAR(s.x, c.screen.x, 1e-2);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2);
    }
    EXPECT_FLOAT_EQ(cam.Aspect(), 1080.0f / 1920.0f);
}

TEST(CanvasTree, NestedSortingOrdersAndGroups) {
    Scene scene;
    SceneObject* root = MakeCanvas(scene, kPhone);
    root->Find<Canvas>()->SetSortingOrder(2);
    SceneObject* plain = scene.CreateObject("Plain", root);
    SceneObject* inherits = scene.CreateObject("Inherits", plain);
    // This canvas does not override sorting, so it takes the 2 of the root canvas and its own 40
    // has no effect.
    auto* inheriting = inherits->Add<Canvas>();
    inheriting->SetSortingOrder(40);  // ignored without override
    SceneObject* overrides = scene.CreateObject("Overrides", inherits);
    auto* overriding = overrides->Add<Canvas>();
    overriding->SetOverrideSorting(true);
    overriding->SetSortingOrder(7);
    SceneObject* deep = scene.CreateObject("Deep", overrides);
    // Has no override either and inherits from the canvas above it that has one: 7, not the root's
    // 2.
    auto* deepCanvas = deep->Add<Canvas>();

    EXPECT_TRUE(root->Find<Canvas>()->IsRootCanvas());
    EXPECT_FALSE(inheriting->IsRootCanvas());
    EXPECT_EQ(inheriting->EffectiveSortingOrder(), 2);
    EXPECT_EQ(overriding->EffectiveSortingOrder(), 7);
    EXPECT_EQ(deepCanvas->EffectiveSortingOrder(), 7);
    EXPECT_EQ(Canvas::RootOf(*deep), root->Find<Canvas>());
    // Plain carries no canvas itself, so the search goes on to its parents.
    EXPECT_EQ(Canvas::NearestOf(*plain), root->Find<Canvas>());
    EXPECT_FALSE(inherits->Rect().IsDrivenByCanvas())
        << "only the root canvas takes the screen's rectangle";

    // The groups sit on Plain, Overrides and Deep, one below the other, with Inherits between the
    // first two and without a group.
    auto* g1 = plain->Add<CanvasGroup>();
    auto* g2 = overrides->Add<CanvasGroup>();
    auto* g3 = deep->Add<CanvasGroup>();
    g1->SetAlpha(0.5f);
    g2->SetAlpha(0.5f);
    g3->SetAlpha(0.8f);
    // Alpha multiplies down the tree: 0.5 * 0.5 * 0.8 = 0.2. Inherits has just the first group
    // above it, and without the third the product for Deep is 0.25.
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*deep), 0.2f);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*inherits), 0.5f);
    g3->SetEnabled(false);
    EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(*deep), 0.25f)
        << "a disabled group counts for nothing";
    // One group that says no is enough for everything below it, however the nearer groups are set;
    // the root above it is not affected.
    g1->SetInteractable(false);
    EXPECT_FALSE(CanvasGroup::EffectiveInteractable(*deep));
    EXPECT_TRUE(CanvasGroup::EffectiveInteractable(*root));
    // The flag works downwards only, so Inherits, which lies above this group, still blocks.
    g2->SetBlocksRaycasts(false);
    EXPECT_FALSE(CanvasGroup::EffectiveBlocksRaycasts(*deep));
    EXPECT_TRUE(CanvasGroup::EffectiveBlocksRaycasts(*inherits));
}

// A controller that sets its children's heights and counts its rebuilds.
class Stacker : public Component, public ILayoutController {
public:
    // Owned by the test and shared by several stackers, so the order of names shows the order of
    // rebuilds. Null means no logging.
    std::vector<std::string>* log = nullptr;
    void RebuildLayout() override {
        if (log) log->push_back(Object()->Name());
        for (size_t i = 0; i < Object()->ChildCount(); ++i) {
            SceneObject* child = Object()->Child(i);
            // Height for a child without a LayoutElement.
            float h = 10;
            if (auto* e = child->Find<LayoutElement>()) h = e->PreferredHeight();
            // The width is read back and written again, so that a rebuild changes the height
            // alone.
            child->Rect().SetSizeDelta({child->Rect().SizeDelta().x, h});
        }
    }
};

TEST(LayoutPass, DirtyLayoutsRebuildOnceAtTheEndOfTheFrameParentsFirst) {
    Scene scene;
    FrameLoop loop(scene);
    std::vector<std::string> log;
    SceneObject* canvas = MakeCanvas(scene, kPhone);
    SceneObject* outer = scene.CreateObject("Outer", canvas);
    outer->Add<Stacker>()->log = &log;
    SceneObject* inner = scene.CreateObject("Inner", outer);
    inner->Add<Stacker>()->log = &log;
    SceneObject* leaf = scene.CreateObject("Leaf", inner);
    auto* element = leaf->Add<LayoutElement>();
    element->SetPreferredHeight(33);
    // Stands in for drawing: its entry has to come after the rebuilds, which shows that a frame is
    // drawn with finished layouts.
    loop.AddHook(
        FramePhase::EndOfFrame, [&](const FrameInfo&) { log.push_back("draw"); },
        FrameLoop::kDrawOrder);

    // No rebuild is requested before this tick; adding the controllers is enough to have them laid
    // out.
    loop.Tick(1.0 / 60);
    EXPECT_THAT(log, ::testing::ElementsAre("Outer", "Inner", "draw"));
    EXPECT_EQ(leaf->Rect().Height(), 33);
    log.clear();
    loop.Tick(1.0 / 60);
    EXPECT_THAT(log, ::testing::ElementsAre("draw")) << "an idle frame rebuilds nothing";
    log.clear();
    // Changing the leaf's element marks the controller directly above it, so Inner rebuilds and
    // Outer does not.
    element->SetPreferredHeight(50);
    loop.Tick(1.0 / 60);
    EXPECT_THAT(log, ::testing::ElementsAre("Inner", "draw"));
    EXPECT_EQ(leaf->Rect().Height(), 50);
    log.clear();
    element->SetPreferredHeight(70);
    // Works without a tick and covers the given rectangle with all controllers below it, so Outer
    // runs as well although just Inner's child has changed.
    scene.Layout().ForceRebuild(outer->Rect());
    EXPECT_THAT(log, ::testing::ElementsAre("Outer", "Inner")) << "at once";
    EXPECT_EQ(leaf->Rect().Height(), 70);
}

// A list that drops its rows (and in the end itself) while it lays out.
class Dropper : public Component, public ILayoutController {
public:
    int rebuilds = 0;
    bool dropSelf = false;
    void RebuildLayout() override {
        ++rebuilds;
        // Taken before anything is destroyed, so the loop and the last step do not have to ask
        // this component for its scene again. A destroyed child leaves its parent at once, so
        // Child(0) is a new one each time and the loop ends.
        Scene& scene = GetScene();
        while (Object()->ChildCount() > 0) scene.Destroy(Object()->Child(0));
        // Comes last, so that no member is read once this component's own object has been
        // destroyed.
        if (dropSelf) scene.Destroy(Object());
    }
};

TEST(LayoutPass, ControllersMayDestroyTheirChildrenOrThemselves) {
    Scene scene;
    FrameLoop loop(scene);
    SceneObject* canvas = MakeCanvas(scene, kPhone);
    SceneObject* list = scene.CreateObject("List", canvas);
    auto* dropper = list->Add<Dropper>();
    // The rows are controllers too and lie in the subtree being rebuilt. The list destroys them
    // before their turn, so the pass must pass over them and not call into freed objects.
    for (int i = 0; i < 3; ++i) scene.CreateObject("Row", list)->Add<Dropper>();
    scene.Layout().ForceRebuild(list->Rect());
    EXPECT_EQ(dropper->rebuilds, 1);
    EXPECT_EQ(list->ChildCount(), 0u);

    for (int i = 0; i < 3; ++i) scene.CreateObject("Row", list);
    dropper->dropSelf = true;
    // The list destroys itself in the next tick, after which a plain pointer could no longer be
    // asked whether it is alive.
    base::Handle<SceneObject> handle = list->ObjectHandle();
    loop.Tick(1.0 / 60);
    EXPECT_FALSE(handle.Alive());
    scene.CreateObject("Other", canvas)->Add<Dropper>()->dropSelf = true;
    // The canvas has no controller of its own; the rebuild still has to reach the one on its
    // child, which then removes itself from the canvas during the pass.
    scene.Layout().ForceRebuild(canvas->Rect());
    EXPECT_EQ(canvas->ChildCount(), 0u);
}

}  // namespace
}  // namespace kolvar::engine
