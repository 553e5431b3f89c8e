#include <gtest/gtest.h>

#include <filesystem>

#include "ClientFixture.h"
#include "framework/AlertView.h"

namespace kolvar::app::testing {
namespace {

// Saves the framework's views as people see them (artefacts under <build>/screenshots/app).
class ScreenshotTest : public ClientFixture {
protected:
    std::filesystem::path Dir() {
        auto dir = std::filesystem::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "app";
        std::filesystem::create_directories(dir);
        return dir;
    }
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
    std::vector<std::string> order;
    for (size_t i = 0; i < canvas->ChildCount(); ++i)
        if (canvas->Child(i)->ActiveSelf()) order.push_back(canvas->Child(i)->Name());
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.back(), "AlertView(SystemMessage)");
    EXPECT_EQ(order[order.size() - 2], "LoadingView");

    views->DestroyAll();
    loop.AdvanceFrames(1);
    Get<framework::ShowAlertSignal>()->Dispatch(Alert(2, 0));
    loop.Advance(0.7);
    EXPECT_TRUE(renderer->SaveScreenshot(Dir() / "AlertViewStore.png"));
}

}  // namespace
}  // namespace kolvar::app::testing
