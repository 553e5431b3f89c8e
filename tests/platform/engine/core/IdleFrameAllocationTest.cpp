// An idle frame allocates nothing: every global operator new of this program is counted.

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/LayoutElement.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "tests/platform/base/CountingNew.h"

using kolvar::base::testing::allocations;

namespace kolvar::engine {
namespace {

// Gives every object that carries it work in both update phases, so the measured frames run real
// callbacks.
class Spinner : public Component {
public:
    float angle = 0;

protected:
    void Update() override { angle += static_cast<float>(GetScene().GetTime().GameDelta()); }
    void LateUpdate() override { angle *= 0.5f; }
};

// The scene is built and run for a few frames first, since starting up may allocate. Then the
// counter is read before and after 30 more frames and must not move. One routine resumes every
// frame and another stays in a long wait, so both kinds are part of the measurement.
TEST(IdleFrame, AllocatesNothing) {
    Scene scene;
    FrameLoop loop(scene);
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->Add<Canvas>();
    canvas->Add<CanvasScaler>()->SetReferenceResolution({1080, 1920});
    Spinner* host = canvas->Add<Spinner>();
    for (int p = 0; p < 40; ++p) {
        SceneObject* panel = scene.CreateObject("Panel", canvas);
        panel->Add<Spinner>();
        for (int c = 0; c < 49; ++c) {
            // One canvas, 40 panels and 40 * 49 items make 2001 objects. Items 0, 7, 14 and so on
            // up to 42 are inactive, 7 in each panel, so skipping them is measured too.
            SceneObject* child = scene.CreateObject("Item", panel, c % 7 != 0);
            child->Add<Spinner>();
            if (c % 5 == 0) child->Add<LayoutElement>()->SetPreferredHeight(40);
        }
    }
    ASSERT_GE(scene.ObjectCount(), 2000u);
    int ticks = 0;
    host->StartRoutine(MakeRoutine([&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }));
    host->StartRoutine(MakeRoutine([&]() -> Routine { co_await WaitSeconds(1000); }));
    double tweened = 0;
    loop.AddHook(FramePhase::Tweens, [&](const FrameInfo& f) { tweened += f.realDelta; });
    loop.AddHook(
        FramePhase::EndOfFrame, [&](const FrameInfo&) { tweened *= 1.0; }, FrameLoop::kDrawOrder);
    loop.AdvanceFrames(3);  // starts, first layout pass, caches

    long before = allocations.load();
    // Without this check a counter that isn't hooked in would stay at 0 and the test would pass
    // without measuring anything.
    ASSERT_GT(before, 2000) << "the counter sees the set-up's allocations";
    loop.AdvanceFrames(30);
    // Taken into a variable before the checks, so that nothing the test framework allocates is
    // counted.
    long during = allocations.load() - before;
    EXPECT_EQ(during, 0) << "allocations in 30 idle frames";
    // The routine runs once when it is started and once in each of the 3 + 30 frames.
    EXPECT_EQ(ticks, 34);
}

// Rows laid out again (recycled list rows showing other entries) reuse the groups' lists, also
// for a group inside a group.
TEST(IdleFrame, LayoutGroupsLaidOutAgainAllocateNothing) {
    Scene scene;
    FrameLoop loop(scene);
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->Add<Canvas>();
    std::vector<SceneObject*> rows;
    std::vector<VerticalLayoutGroup*> groups;
    for (int r = 0; r < 4; ++r) {
        SceneObject* row = scene.CreateObject("Row", canvas);
        row->Rect().SetSizeDelta({300, 100});
        auto* lines = row->Add<VerticalLayoutGroup>();
        lines->SetSpacing(2);
        lines->SetChildControlHeight(true);
        for (int k = 0; k < 3; ++k)
            scene.CreateObject("Line", row)->Add<LayoutElement>()->SetPreferredHeight(20);
        groups.push_back(lines);
        // The chips are a group inside the row's group, so laying out a row nests one layout pass
        // in another. They are the row's fourth child, after three lines, which is why their place
        // is read through Child(3).
        SceneObject* chips = scene.CreateObject("Chips", row);
        chips->Add<HorizontalLayoutGroup>()->SetChildControlWidth(true);
        for (int k = 0; k < 3; ++k) scene.CreateObject("Chip", chips)->Add<LayoutElement>();
        rows.push_back(row);
    }
    loop.AdvanceFrames(3);
    // Once laid out again, so the layout queue has grown to what these changes mark.
    for (VerticalLayoutGroup* lines : groups) lines->SetSpacing(3);
    loop.AdvanceFrames(1);
    auto chipsPlace = [&] { return rows[0]->Child(3)->Rect().AnchoredPosition().y; };
    const float first = chipsPlace();

    const long before = allocations.load();
    for (int f = 0; f < 20; ++f) {
        // The spacing runs 4, 5, 6, 4 and so on, so it differs from the frame before each time and
        // there is always something to lay out. The last frame uses 4 + 19 % 3 = 5, not the 3 that
        // first was read with, so the final place can be told apart.
        for (VerticalLayoutGroup* lines : groups) lines->SetSpacing(float(4 + f % 3));
        loop.AdvanceFrames(1);
    }
    EXPECT_EQ(allocations.load() - before, 0) << "allocations in 20 frames laid out again";
    EXPECT_NE(chipsPlace(), first) << "nothing was laid out again";
}

}  // namespace
}  // namespace kolvar::engine
