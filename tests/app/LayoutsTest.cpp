// Every layout the client ships loads with the components of every subsystem registered, and the
// home stand-in's layout gives the view the headless run waits for.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/ClientScene.h"
#include "cardgame/WaitingView.h"
#include "chat/IngameChatPanelViewMediator.h"
#include "lobby/HomeView.h"
#include "lobby/RoomView.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/LayoutLoader.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/Text.h"
#include "table/GameStartingView.h"
#include "table/IngameView.h"
#include "table/IngameViewMediator.h"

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

// Panels of the table screen and of the card game that are up at the same moment stay readable:
// the table screen's menu, notices and banners, the chat drawer with its backdrop and the global
// chat draw (and take taps) above the board's cards, and the card game's waiting bar lies clear of
// the pre-game panel and its countdown.
// The salon room's bottom buttons carry an icon at their left and a caption: the caption's place
// starts right of the icon, so a longer caption (English "Open Table") does not run into it.
TEST(ClientLayoutsTest, SalonButtonCaptionsStayClearOfTheirIcons) {
    RegisterClientComponents();
    engine::Scene scene;
    scene.SetScreenSize(1280, 720);
    engine::ResourceLocator locator(KOLVAR_TEST_RESOURCES);
    engine::LayoutLoader loader(scene, &locator);
    engine::SceneObject* screen = scene.CreateObject("Screen", nullptr);
    screen->Add<engine::Canvas>();
    auto* room = loader.LoadViewComponent<lobby::RoomView>("RoomView", "", "", screen);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->BottomButtonContainer);
    const auto& buttons = room->BottomButtonContainer->Object();
    int checked = 0;
    for (size_t i = 0; i < buttons.ChildCount(); ++i) {
        const engine::SceneObject* button = buttons.Child(i);
        const engine::SceneObject* icon = button->FindChild("Icon");
        if (!icon) continue;
        for (size_t j = 0; j < button->ChildCount(); ++j) {
            const engine::SceneObject* caption = button->Child(j);
            if (!caption->Find<engine::Text>()) continue;
            const auto a = icon->Rect().WorldBounds(), b = caption->Rect().WorldBounds();
            EXPECT_GE(b.x, a.x + a.width) << caption->Name() << " starts over its icon";
            EXPECT_LE(b.x + b.width, button->Rect().WorldBounds().x + button->Rect().Width())
                << caption->Name();
            ++checked;
        }
    }
    EXPECT_EQ(checked, 4) << "create, private chat, buy and report";
}

TEST(ClientLayoutsTest, TableNoticesStayClearOfTheBoardAndOfEachOther) {
    RegisterClientComponents();
    engine::Scene scene;
    scene.SetScreenSize(1280, 720);  // the client's reference size
    engine::ResourceLocator locator(KOLVAR_TEST_RESOURCES);
    engine::LayoutLoader loader(scene, &locator);
    engine::SceneObject* screen = scene.CreateObject("Screen", nullptr);
    screen->Add<engine::Canvas>();
    screen->Rect().SetSizeDelta({1280, 720});

    auto* table = loader.LoadViewComponent<table::IngameView>("IngameView", "", "", screen);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->LazyView && table->Dropdown && table->NotificationContainer &&
                table->LevelChangedView && table->Overlay && table->ReportButton &&
                table->SeatTop && table->SeatLeft && table->SeatBottom && table->Canak &&
                table->RoomNo && table->ChatPanel);
    const std::pair<const char*, const engine::SceneObject*> overBoard[] = {
        {"missed-turns notice", &table->LazyView->Object()},
        {"menu", table->Dropdown.Get()},
        {"arrivals", &table->NotificationContainer->Object()},
        {"level-up banner", &table->LevelChangedView->Object()},
        {"chat drawer's backdrop", table->Overlay->Object()},
        {"chat drawer's report button", table->ReportButton->Object()},
    };
    for (const auto& [name, object] : overBoard) {
        const auto* canvas = object->FindInParents<engine::Canvas>(true);
        ASSERT_NE(canvas, nullptr) << name;
        EXPECT_GT(canvas->EffectiveSortingOrder(), kCardGameSortingOrder) << name;
    }

    // The global chat opens over the table too: above the board, below alerts (a refusal shows
    // over the panel) and the busy overlay.
    auto orderOf = [&](const char* layout) {
        engine::SceneObject* o = loader.LoadView(layout, "", "", screen);
        const auto* canvas = o ? o->Find<engine::Canvas>() : nullptr;
        return canvas ? canvas->EffectiveSortingOrder() : -1;
    };
    const int chat = orderOf("ChatPanelView");
    EXPECT_GT(chat, kCardGameSortingOrder);
    EXPECT_LT(chat, orderOf("AlertView"));
    EXPECT_LT(chat, orderOf("LoadingView"));

    // The chat drawer and its report button sit on its backdrop, which dims the board; the drawer's
    // input row (a few orders above the drawer) stays under the global chat and alerts.
    const int backdrop =
        table->Overlay->Object()->FindInParents<engine::Canvas>(true)->EffectiveSortingOrder();
    const int drawer = table::IngameViewMediator::kChatPanelSortingOrder;
    EXPECT_GT(drawer, backdrop);
    EXPECT_GT(
        table->ReportButton->Object()->FindInParents<engine::Canvas>(true)->EffectiveSortingOrder(),
        backdrop);
    EXPECT_LT(chat::IngameChatPanelViewMediator::kInputBackgroundOrder + 3, chat);

    auto* starting =
        loader.LoadViewComponent<table::GameStartingView>("GameStartingView", "", "", screen);
    auto* waiting =
        loader.LoadViewComponent<cardgame::WaitingView>("WaitingView", "", "Kolvar", screen);
    ASSERT_NE(starting, nullptr);
    ASSERT_NE(waiting, nullptr);
    auto bounds = [](const engine::SceneObject* o) {
        const auto corners = o->Rect().WorldCorners();
        engine::Vector2 lo = corners[0], hi = corners[0];
        for (const auto& c : corners) {
            lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
            hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
        }
        return std::pair{lo, hi};
    };
    const auto apart = [&](const engine::SceneObject* a, const engine::SceneObject* b) {
        const auto [a0, a1] = bounds(a);
        const auto [b0, b1] = bounds(b);
        return a1.x <= b0.x || b1.x <= a0.x || a1.y <= b0.y || b1.y <= a0.y;
    };
    const engine::SceneObject* panel = starting->Object()->FindChild("Panel");
    const engine::SceneObject* bar = waiting->Object()->FindChild("Panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(bar, nullptr);
    // The report button shows while the drawer is open, beside it on the board: clear of the seats
    // the drawer leaves in view, the pot, the table's number and the waiting panels' texts.
    const std::pair<const char*, const engine::SceneObject*> besideReport[] = {
        {"top seat", &table->SeatTop->Object()},
        {"left seat", &table->SeatLeft->Object()},
        {"bottom seat", &table->SeatBottom->Object()},
        {"pot", &table->Canak->Object()},
        {"table number", &table->RoomNo->Object()},
        {"pre-game panel", panel},
        {"waiting bar", bar},
        {"chat drawer", &table->ChatPanel->Object()},
    };
    for (const auto& [name, object] : besideReport)
        EXPECT_TRUE(apart(table->ReportButton->Object(), object))
            << "the report button (" << bounds(table->ReportButton->Object()).first.x << ","
            << bounds(table->ReportButton->Object()).first.y << ") lies over the " << name << " ("
            << bounds(object).first.x << "," << bounds(object).first.y << ")-("
            << bounds(object).second.x << "," << bounds(object).second.y << ")";
    const auto [a0, a1] = bounds(panel);
    const auto [b0, b1] = bounds(bar);
    EXPECT_TRUE(apart(panel, bar))
        << "pre-game panel (" << a0.x << "," << a0.y << ")-(" << a1.x << "," << a1.y
        << "), waiting bar (" << b0.x << "," << b0.y << ")-(" << b1.x << "," << b1.y << ")";
}

// The panels the table screen opens while a game may be on the board (the scoreboard, a break, the
// result, a doubling offer, a broken pot, a duel's pairing, invitations, robots, the lag mark) draw
// and take taps above the board's cards and the table's own notices, and stay under the busy
// overlay and alerts.
TEST(ClientLayoutsTest, TablePanelsOpenAboveTheBoard) {
    RegisterClientComponents();
    engine::Scene scene;
    engine::ResourceLocator locator(KOLVAR_TEST_RESOURCES);
    engine::LayoutLoader loader(scene, &locator);
    engine::SceneObject* screen = scene.CreateObject("Screen", nullptr);
    screen->Add<engine::Canvas>();
    auto orderOf = [&](const char* layout) {
        engine::SceneObject* o = loader.LoadView(layout, "", "", screen);
        const auto* canvas = o ? o->Find<engine::Canvas>() : nullptr;
        return canvas ? canvas->EffectiveSortingOrder() : -1;
    };
    auto* table = loader.LoadViewComponent<table::IngameView>("IngameView", "", "", screen);
    ASSERT_TRUE(table && table->Dropdown);
    const int notices =
        table->Dropdown->FindInParents<engine::Canvas>(true)->EffectiveSortingOrder();
    const int alert = orderOf("AlertView");
    const int busy = orderOf("LoadingView");
    for (const char* layout :
         {"ScoreboardView", "BreakView", "GameFinishedView", "DoubleView", "PotBrokenView",
          "VSView", "InviteView", "PlayWithBotsView", "LagView"}) {
        const int order = orderOf(layout);
        EXPECT_GT(order, kCardGameSortingOrder) << layout;
        EXPECT_GT(order, notices) << layout;
        EXPECT_LT(order, alert) << layout;
        EXPECT_LT(order, busy) << layout;
    }
}

}  // namespace
}  // namespace kolvar::app::testing
