/*
 * Checks where layout groups put their children and what sizes they and a content fitter arrive
 * at. Each test builds a group under the fixture's canvas, sets its options, runs one frame
 * through the driver so that the layout pass happens, and then reads rectangles back. Reading them
 * before a frame has run would show the sizes the boxes were made with. Expected numbers are
 * worked out by hand from padding, spacing and preferred sizes.
 */
#include "UiFixture.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/Text.h"

namespace kolvar::engine::testing {
namespace {

class LayoutGroupTest : public UiFixture {
protected:
    // A 300 x 200 group at the canvas origin with three children of preferred sizes
    // 50x20, 80x30 and 40x10 (the middle one flexible).
    template <typename G>
    G* MakeGroup(std::vector<SceneObject*>& kids) {
        // Children are appended to kids in layout order. Callers index kids from 0, so they pass
        // in an empty vector.
        SceneObject* g = Box(canvasObject, "Group", 0, 0, 300, 200, false);
        G* group = g->Add<G>();
        const float sizes[3][2] = {{50, 20}, {80, 30}, {40, 10}};
        for (int i = 0; i < 3; ++i) {
            // The rectangles start at 10 x 10, unlike the preferred sizes, so a result shows
            // whether the group took over the size or kept it.
            SceneObject* c = Box(g, "C" + std::to_string(i), 0, 0, 10, 10, false);
            auto* e = c->Add<LayoutElement>();
            e->SetPreferredWidth(sizes[i][0]);
            e->SetPreferredHeight(sizes[i][1]);
            if (i == 1) {
                e->SetFlexibleWidth(1);
                e->SetFlexibleHeight(1);
            }
            kids.push_back(c);
        }
        return group;
    }
    // Left, top (from the group's top edge), width, height of a child.
    static std::array<float, 4> Place(SceneObject* c) {
        // Corner 0 is bottom left, 1 top left and 2 top right. The 200 is the height given in
        // MakeGroup, so the top value is right just for a group that keeps that height and has its
        // bottom edge at 0.
        auto corners = c->Rect().WorldCorners();
        return {corners[0].x, 200 - corners[1].y, corners[2].x - corners[0].x,
                corners[1].y - corners[0].y};
    }
};

TEST_F(LayoutGroupTest, HorizontalPlacement) {
    // Padding is listed as left, right, top, bottom. In the centred case three widths of 10 leave
    // 270, so the row starts at 135 and the top is (200 - 10) / 2 = 95. In the lower right case
    // the last child starts at 300 - 10 - 10 = 280, the others sit 12 apart to its left, and the
    // top is 200 - 4 - 10 = 186. With forced expansion the preferred widths add up to 170, and
    // each child gets a third of the remaining 130.
    struct Case {
        const char* name;
        Padding padding;
        float spacing;
        Alignment align;
        bool controlW, controlH, expandW, expandH;
        // Each array holds left, top, width and height, in the order Place returns them.
        std::array<float, 4> c0, c1, c2;
    } cases[] = {
        {"sizes kept, upper left",
         {},
         0,
         Alignment::UpperLeft,
         false,
         false,
         false,
         false,
         {0, 0, 10, 10},
         {10, 0, 10, 10},
         {20, 0, 10, 10}},
        {"controlled preferred widths, padding and spacing",
         {5, 5, 7, 0},
         10,
         Alignment::UpperLeft,
         true,
         true,
         false,
         false,
         // the flexible middle child takes the free width (290 - 20 - 90) and, being flexible,
         // the full inner height
         {5, 7, 50, 20},
         {65, 7, 180, 193},
         {255, 7, 40, 10}},
        {"centred without flexible space",
         {},
         0,
         Alignment::MiddleCenter,
         false,
         false,
         false,
         false,
         {135, 95, 10, 10},
         {145, 95, 10, 10},
         {155, 95, 10, 10}},
        {"lower right",
         {0, 10, 0, 4},
         2,
         Alignment::LowerRight,
         false,
         false,
         false,
         false,
         {256, 186, 10, 10},
         {268, 186, 10, 10},
         {280, 186, 10, 10}},
        {"force expand shares the rest",
         {},
         0,
         Alignment::UpperLeft,
         true,
         true,
         true,
         true,
         {0, 0, 50 + 130 / 3.0f, 200},
         {50 + 130 / 3.0f, 0, 80 + 130 / 3.0f, 200},
         {130 + 260 / 3.0f, 0, 40 + 130 / 3.0f, 200}},
    };
    for (const Case& c : cases) {
        std::vector<SceneObject*> kids;
        auto* g = MakeGroup<HorizontalLayoutGroup>(kids);
        g->SetPadding(c.padding);
        g->SetSpacing(c.spacing);
        g->SetChildAlignment(c.align);
        g->SetChildControlWidth(c.controlW);
        g->SetChildControlHeight(c.controlH);
        g->SetChildForceExpandWidth(c.expandW);
        g->SetChildForceExpandHeight(c.expandH);
        driver.RunFrames(1);
        // Pointers to the three members let the loop pick the expected values by child index.
        const std::array<float, 4>* expected[3] = {&c.c0, &c.c1, &c.c2};
        for (int k = 0; k < 3; ++k) {
            auto got = Place(kids[size_t(k)]);
            // The tolerance of 0.01 absorbs float rounding in values such as 130 / 3.
            for (int m = 0; m < 4; ++m)
                EXPECT_NEAR(got[size_t(m)], (*expected[k])[size_t(m)], 0.01)
                    << c.name << " child " << k;
        }
        // Removes this case's group and its children, so the next one starts with an empty canvas.
        scene.Destroy(g->Object());
    }
}

TEST_F(LayoutGroupTest, VerticalGroupSkipsInactiveAndIgnoredChildrenAndFitsItsContent) {
    std::vector<SceneObject*> kids;
    auto* g = MakeGroup<VerticalLayoutGroup>(kids);
    g->SetChildControlHeight(true);
    g->SetSpacing(5);
    g->SetPadding({0, 0, 10, 10});
    // An inactive child takes up neither height nor spacing, so the third child moves up into its
    // place.
    kids[1]->SetActive(false);
    SceneObject* ignored = Box(g->Object(), "Badge", 3, 3, 10, 10, false);
    // The badge stays at (3, 3) and adds nothing to the group's preferred height.
    ignored->Add<LayoutElement>()->SetIgnoreLayout(true);
    auto* fitter = g->Object()->Add<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::Fit::Preferred);
    driver.RunFrames(1);
    // 10 + 20 + 5 + 10 + 10
    EXPECT_FLOAT_EQ(g->Object()->Rect().Height(), 55);
    // Offsets are measured from the group's actual top edge, because the fitter has changed its
    // height from 200.
    auto top = g->Object()->Rect().WorldCorners()[1].y;
    EXPECT_FLOAT_EQ(top - kids[0]->Rect().WorldCorners()[1].y, 10);
    // Top padding 10, first child 20 and spacing 5 give 35.
    EXPECT_FLOAT_EQ(top - kids[2]->Rect().WorldCorners()[1].y, 35);
    EXPECT_EQ(ignored->Rect().AnchoredPosition(), (Vector2{3, 3}));
    // Turning the middle child on marks the layout dirty; the next pass places it.
    kids[1]->SetActive(true);
    driver.RunFrames(1);
    // The returning child adds its preferred height of 30 and one more gap of 5 to the 55 from
    // before.
    EXPECT_FLOAT_EQ(g->Object()->Rect().Height(), 90);
}

TEST_F(LayoutGroupTest, GridFillsRowsAndTextSizesComeFromTheMeasurer) {
    SceneObject* o = Box(canvasObject, "Grid", 0, 0, 250, 400, false);
    auto* grid = o->Add<GridLayoutGroup>();
    // Two cells and a gap need 210 of the 250 units of width, while a third would need 320, so
    // rows hold two cells. Columns are 110 apart and rows 55.
    grid->SetCellSize({100, 50});
    grid->SetSpacing({10, 5});
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 5; ++i)
        cells.push_back(Box(o, "Cell" + std::to_string(i), 0, 0, 1, 1, false));
    driver.RunFrames(1);
    struct Case {
        int index;
        float x, yFromTop;
    } cases[] = {{0, 0, 0}, {1, 110, 0}, {2, 0, 55}, {3, 110, 55}, {4, 0, 110}};
    for (const Case& c : cases) {
        auto corners = cells[size_t(c.index)]->Rect().WorldCorners();
        EXPECT_FLOAT_EQ(corners[0].x, c.x) << c.index;
        EXPECT_FLOAT_EQ(400 - corners[1].y, c.yFromTop) << c.index;
        EXPECT_FLOAT_EQ(corners[2].x - corners[0].x, 100);
    }
    // Five cells in rows of two need three rows: 3 * 50 + 2 * 5 = 160.
    EXPECT_FLOAT_EQ(grid->PreferredHeight(), 160);

    // A text with a fitter takes its measured size (5 px a character at size 10).
    SceneObject* label = Box(canvasObject, "Label", 0, 0, 10, 10, false);
    Text* t = label->Add<Text>();
    t->SetFontSize(10);
    t->SetText("hello");
    auto* fit = label->Add<ContentSizeFitter>();
    fit->SetHorizontalFit(ContentSizeFitter::Fit::Preferred);
    fit->SetVerticalFit(ContentSizeFitter::Fit::Preferred);
    driver.RunFrames(1);
    EXPECT_FLOAT_EQ(label->Rect().Width(), 25);
    EXPECT_FLOAT_EQ(label->Rect().Height(), 12);
    t->SetText("hello world");
    driver.RunFrames(1);
    // 11 characters at 5 each. Changing the text must reach the fitter without any further call
    // than a frame.
    EXPECT_FLOAT_EQ(label->Rect().Width(), 55);
}

}  // namespace
}  // namespace kolvar::engine::testing
