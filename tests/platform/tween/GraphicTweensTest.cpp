/*
 * Runs fades and colour changes on real Image and Text components, with FrameTweens linking the
 * tween manager to the frame loop, so advancing the loop moves the tweens.
 */
#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/tween/AlphaTweens.h"
#include "platform/tween/FrameTweens.h"

namespace kolvar::tween {
namespace {

TEST(GraphicTweens, ImagesFadeAndTextsChangeColourUntilTheyAreDestroyed) {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    TweenManager tweens;
    FrameTweens driver{loop, tweens};
    engine::SceneObject* o = scene.CreateObject("Row");
    auto* image = o->Add<engine::Image>();
    auto* text = scene.CreateObject("Label", o)->Add<engine::Text>();
    int completed = 0;
    Fade(tweens, *image, 0.0f, 0.5).OnComplete([&] { ++completed; });
    TweenColour(tweens, *text, engine::Colour{1, 0, 0, 0.5f}, 0.5).OnComplete([&] { ++completed; });
    // The step is as long as both tweens, so they reach their exact end values and complete in
    // this one call.
    loop.Advance(0.5);
    EXPECT_EQ(image->Alpha(), 0);
    EXPECT_EQ(text->GetColour(), (engine::Colour{1, 0, 0, 0.5f}));
    EXPECT_EQ(completed, 2);

    Fade(tweens, *image, 1.0f, 0.5).OnComplete([&] { ++completed; });
    Fade(tweens, *text, 1.0f, 0.5).OnComplete([&] { ++completed; });
    loop.Advance(0.25);
    // The label is a child of the row, so destroying the row ends both half-run fades. The count
    // stays at 2 although the next step would have finished them.
    scene.Destroy(o);
    loop.Advance(1);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(tweens.TweenCount(), 0u);
}

}  // namespace
}  // namespace kolvar::tween
