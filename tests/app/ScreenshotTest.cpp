/*
 * Draws the loading view and the alert in the built client, saves PNGs of them and checks by
 * pixels that a person could see them. Alerts are raised by dispatching ShowAlertSignal, then
 * found again among the canvas children by object name. The loop must advance after each change
 * before the screen is read, since the checks look at the last drawn frame.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ClientFixture.h"
#include "framework/AlertView.h"
#include "tests/platform/render/ScreenProbe.h"

namespace kolvar::app::testing {
namespace {

using namespace render::testing;
using render::Rgba8;

// Saves the framework's views as people see them (artefacts under <build>/screenshots/app).
class ScreenshotTest : public ClientFixture {
protected:
    std::filesystem::path Dir() {
        auto dir = std::filesystem::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "app";
        std::filesystem::create_directories(dir);
        return dir;
    }
    // The count is cumulative: 0 gives no buttons, 1 the red one, 2 the red and then the green.
    // The Id reappears in the object name that ShownAlert looks for, so the two must change
    // together.
    framework::AlertVOPtr Alert(int32_t store, int buttons) {
        auto vo = std::make_shared<framework::AlertVO>();
        vo->Id = "SystemMessage";
        vo->Text = "Sunucu bakımda. Lütfen biraz sonra tekrar deneyiniz.";
        vo->Store = store;
        std::vector<framework::AlertButtonVO> list;
        if (buttons >= 1)
            list.push_back({framework::AlertButtonVO::AlertButtonColor::Red, "", nullptr});
        if (buttons >= 2)
            list.push_back({framework::AlertButtonVO::AlertButtonColor::Green, "TAMAM", nullptr});
        vo->Buttons = list;
        return vo;
    }
    // Searches direct children only and gives null when no alert is up, which callers must check.
    framework::AlertView* ShownAlert() {
        auto* canvas = bootstrap->Object();
        for (size_t i = 0; i < canvas->ChildCount(); ++i)
            if (canvas->Child(i)->Name() == "AlertView(SystemMessage)")
                return canvas->Child(i)->Find<framework::AlertView>();
        return nullptr;
    }
    // The text shows: its rectangle drawn with the text differs from the same drawn without it.
    double Shown(engine::Text& text) {
        loop.AdvanceFrames(1);
        // Held by value, so the picture with the text outlives the redraw without it.
        render::PixelBuffer with = renderer->Screen();
        text.SetEnabled(false);
        loop.AdvanceFrames(1);
        double changed = Changed(with, renderer->Screen(), RegionOf(with, *text.Object()));
        // Enabled and drawn again, so that later checks of the screen still find the text.
        text.SetEnabled(true);
        loop.AdvanceFrames(1);
        return changed;
    }
};

TEST_F(ScreenshotTest, AlertsOverTheBusyOverlayOverTheSplash) {
    Build();
    auto views = Get<framework::IViewManagerService>();
    views->Get<framework::LoadingView>(true);
    loop.AdvanceFrames(5);
    EXPECT_TRUE(renderer->SaveScreenshot(Dir() / "LoadingView.png"));

    Get<framework::ShowAlertSignal>()->Dispatch(Alert(0, 2));
    loop.Advance(0.7);
    EXPECT_TRUE(renderer->SaveScreenshot(Dir() / "AlertView.png"));
    // Front to back: the alert, then the busy overlay, then the splash.
    auto* canvas = bootstrap->Object();
    // Later children are drawn in front, so the last active name is the topmost view. Inactive
    // children are skipped because they cover nothing.
    std::vector<std::string> order;
    for (size_t i = 0; i < canvas->ChildCount(); ++i)
        if (canvas->Child(i)->ActiveSelf()) order.push_back(canvas->Child(i)->Name());
    // Fatal, because the index size() - 2 below would wrap on a shorter list.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.back(), "AlertView(SystemMessage)");
    EXPECT_EQ(order[order.size() - 2], "LoadingView");

    // What a person sees: the message, then a red and a green button with their captions.
    auto* alert = ShownAlert();
    ASSERT_TRUE(alert && alert->Text && alert->ButtonContainer);
    EXPECT_GT(Shown(*alert->Text), 0.02) << "the message cannot be seen";
    std::vector<engine::SceneObject*> buttons;
    for (size_t i = 0; i < alert->ButtonContainer->ChildCount(); ++i)
        if (alert->ButtonContainer->Child(i)->ActiveSelf())
            buttons.push_back(alert->ButtonContainer->Child(i));
    ASSERT_EQ(buttons.size(), 2u);
    // The margins demand a dominant channel, not just a bright one: (200, 60, 60) is red since 200
    // exceeds 140, while white fails both tests.
    bool (*red)(Rgba8) = [](Rgba8 p) { return p.r > p.g + 80 && p.r > p.b + 80; };
    bool (*green)(Rgba8) = [](Rgba8 p) { return p.g > p.r + 60 && p.g > p.b + 40; };
    const auto& screen = renderer->Screen();
    for (auto [button, colour, what] :
         {std::tuple{buttons[0], red, "red"}, std::tuple{buttons[1], green, "green"}}) {
        auto region = RegionOf(screen, *button, 6);
        EXPECT_GT(Share(screen, region, colour), 0.4) << what << " button's colour";
        EXPECT_GT(Share(screen, region, Whitish), 0.03) << what << " button's caption";
    }

    // Clears the first alert and the overlay, so the second picture shows the store alert without
    // them. It has no buttons, and only the saving is checked.
    views->DestroyAll();
    loop.AdvanceFrames(1);
    Get<framework::ShowAlertSignal>()->Dispatch(Alert(2, 0));
    loop.Advance(0.7);
    EXPECT_TRUE(renderer->SaveScreenshot(Dir() / "AlertViewStore.png"));
}

}  // namespace
}  // namespace kolvar::app::testing
