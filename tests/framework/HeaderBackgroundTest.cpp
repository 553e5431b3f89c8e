/*
 * Tests that the header image shows while the room or table page is on top of the breadcrumb
 * trail, and is hidden otherwise. The fixture adds three page types with layouts, a Bootstrap that
 * holds the image, and the command bound to the trail's update signal. The test then only adds and
 * pops pages and reads the header object's active state.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/Bootstrap.h"
#include "framework/ControlBackgroundShadowCommand.h"
#include "platform/base/Log.h"

namespace kolvar::framework::testing {
namespace {

class SalonPage : public engine::View {};
class TablePage : public engine::View {};
class HomePage : public engine::View {};

// The header background follows the top page of the trail.
class HeaderBackgroundTest : public FrameworkFixture {
protected:
    void SetUp() override {
        FrameworkFixture::SetUp();
        auto& r = engine::ComponentRegistry::Global();
        // Registered under names other than the class names, so pages made from these layouts are
        // called RoomView, IngameView and HomeView.
        r.Register<SalonPage>("RoomView");
        r.Register<TablePage>("IngameView");
        r.Register<HomePage>("HomeView");
        for (const char* name : {"RoomView", "IngameView", "HomeView"})
            std::ofstream(Resources() / "Views" / (std::string(name) + ".json"))
                << R"({"root":{"name":")" << name << R"(","components":[{"type":")" << name
                << R"("}]}})";
        base::LogCapture quiet;
        header = scene.CreateObject("Header", canvas, false)->Add<engine::Image>();
        auto* bootstrap = root->Add<Bootstrap>();
        // Set before the command is bound, so the image is in place by the first trail change.
        bootstrap->BackgroundHeaderImage = base::MakeHandle(header);
        context->Commands().Bind<BreadcrumbsUpdatedSignal, ControlBackgroundShadowCommand>();
        trail = Get<IBreadcrumbsService>();
    }
    std::shared_ptr<IBreadcrumbsService> trail;
    engine::Image* header = nullptr;
};

TEST_F(HeaderBackgroundTest, ShownForTheSalonAndTheTableOnly) {
    auto* home = views->Create<HomePage>();
    auto* salon = views->Create<SalonPage>();
    auto* table = views->Create<TablePage>();
    // The pages are dereferenced below, so a failed creation has to stop the test here.
    ASSERT_TRUE(home && salon && table);
    trail->Add(*home);
    EXPECT_FALSE(header->Object()->ActiveSelf());
    trail->Add(*salon);
    EXPECT_TRUE(header->Object()->ActiveSelf());
    trail->Add(*table);
    EXPECT_TRUE(header->Object()->ActiveSelf());
    // Removing the table and then the salon leaves home on top, which has no header.
    trail->Pop(table);
    trail->Pop(salon);
    EXPECT_FALSE(header->Object()->ActiveSelf());
    trail->Add(*salon);
    trail->Pop(home);  // the bottom page leaves; the salon stays on top
    EXPECT_TRUE(header->Object()->ActiveSelf());
    trail->Pop(salon);  // an empty trail (a connection loss destroys every page): no header
                        // over the splash that follows
    EXPECT_FALSE(header->Object()->ActiveSelf());
}

}  // namespace
}  // namespace kolvar::framework::testing
