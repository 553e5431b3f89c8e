/*
 * Runs the alpha and colour tweens on a small component outside any scene, with time moved by hand
 * through Update, to show which tween holds the alpha and what ends it.
 */
#include <gtest/gtest.h>

#include "TweenTestSupport.h"
#include "platform/tween/AlphaTweens.h"

namespace kolvar::tween::testing {
namespace {

struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
};

// Shaped like the scene's graphics: a colour with its alpha.
struct Graphic : base::Trackable {
    Rgba colour;
    float Alpha() const { return colour.a; }
    void SetAlpha(float a) { colour.a = a; }
    const Rgba& GetColour() const { return colour; }
    void SetColour(const Rgba& c) { colour = c; }
};

TEST(AlphaTweens, FadeAndColourDriveTheComponentAndReplaceEachOther) {
    TweenManager m;
    Graphic g;
    // Linear easing makes the halfway value easy to check: from 1 to 0 in one second, the alpha is
    // 0.5 after half a second.
    auto fade = Fade(m, g, 0.0f, 1.0).SetEase(Ease::Linear);
    m.Update(0.5);
    EXPECT_NEAR(g.colour.a, 0.5f, 1e-4);
    // A colour tween drives the alpha too, so it replaces the fade.
    TweenColour(m, g, Rgba{0, 0.5f, 1, 1}, 1.0).SetEase(Ease::Linear);
    m.Update(0.5);
    EXPECT_FALSE(fade.IsActive());
    m.Update(0.5);
    EXPECT_EQ(g.colour.r, 0);
    EXPECT_EQ(g.colour.g, 0.5f);
    EXPECT_EQ(g.colour.a, 1);
    // Zero killed means that neither the replaced fade nor the finished colour tween is still held
    // for the component.
    EXPECT_EQ(m.KillTweensOf(base::MakeHandle(&g)), 0);
}

TEST(AlphaTweens, DieWithTheirComponent) {
    TweenManager m;
    auto g = std::make_unique<Graphic>();
    bool completed = false;
    Fade(m, *g, 0.0f, 1.0).OnComplete([&] { completed = true; });
    m.Update(0.5);
    // The fade is half done when its component goes. The next Update is long enough to finish it,
    // so the unset flag shows it was dropped, not completed.
    g.reset();
    m.Update(1);
    EXPECT_FALSE(completed);
}

}  // namespace
}  // namespace kolvar::tween::testing
