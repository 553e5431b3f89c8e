// Every layout the client ships loads with the components of every subsystem registered, and the
// home stand-in's layout gives the view the headless run waits for.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/ClientScene.h"
#include "lobby/HomeView.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/ResourceLocator.h"

namespace kolvar::app::testing {
namespace {

TEST(ClientLayoutsTest, EveryLayoutLoadsWithTheClientsComponents) {
    RegisterClientComponents();
    engine::Scene scene;
    engine::ResourceLocator locator(KOLVAR_TEST_RESOURCES);
    engine::LayoutLoader loader(scene, &locator);
    const auto layouts = locator.List("Views", ".json");
    for (const char* expected :
         {"Views/SplashView", "Views/LoginView", "Views/MaintenanceView", "Views/AlertView",
          "Views/LoadingView", "Views/HomeView", "Views/TarvelinSignupView"})
        EXPECT_NE(std::find(layouts.begin(), layouts.end(), expected), layouts.end()) << expected;
    for (const auto& layout : layouts) {
        std::string error;
        EXPECT_TRUE(loader.Check(layout, &error)) << layout << ": " << error;
    }
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST(ClientLayoutsTest, HomeStandInLayoutCarriesItsView) {
    RegisterClientComponents();
    engine::Scene scene;
    engine::ResourceLocator locator(KOLVAR_TEST_RESOURCES);
    engine::LayoutLoader loader(scene, &locator);
    EXPECT_NE(loader.LoadViewComponent<lobby::HomeView>("HomeView"), nullptr);
}

}  // namespace
}  // namespace kolvar::app::testing
