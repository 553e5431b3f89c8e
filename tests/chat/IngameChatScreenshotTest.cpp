// The table screen with its chat drawer open, drawn headless at the client's reference size; the
// pictures land in <build>/screenshots/chat for people to look at.

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/LibraryManager.h"
#include "platform/render/Renderer.h"
#include "tests/chat/IngameChatPanelFixture.h"

namespace kolvar::chat::testing {
namespace {

namespace fs = std::filesystem;

class IngameChatScreenshotTest : public IngameChatPanelFixture {
protected:
    void SetUp() override {
        IngameChatPanelFixture::SetUp();
        // The default store is shared by the whole process, so it is emptied of whatever an
        // earlier test left before the assets are loaded.
        engine::SpriteStore::Default().Clear();
        renderer = render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                            {.headless = true, .width = 1280, .height = 720});
        framework::LibraryManager::loadAssets();
        // The renderer reaches canvases through scene roots, as on the client's root object.
        if (!root->Find<engine::Canvas>()) root->Add<engine::Canvas>();
        // Anchors at opposite corners and no extra size make the canvas fill its parent exactly.
        canvas->Rect().SetAnchors({0, 0}, {1, 1});
        canvas->Rect().SetSizeDelta({0, 0});
    }
    void TearDown() override {
        // The renderer was created on the fixture's scene and loop, so it goes before the base
        // class takes those down.
        renderer.reset();
        IngameChatPanelFixture::TearDown();
    }
    void Shoot(const std::string& name) {
        // Two frames let a change made just before, such as a switched tab, reach the layout and
        // the picture.
        loop.AdvanceFrames(2);
        // A failed assertion leaves only this method; the test goes on to its next picture.
        ASSERT_TRUE(renderer);
        const fs::path dir = fs::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "chat";
        fs::create_directories(dir);
        EXPECT_TRUE(renderer->SaveScreenshot(dir / (name + ".png"))) << name;
    }
    std::unique_ptr<render::Renderer> renderer;
};

TEST_F(IngameChatScreenshotTest, TableChatListAndSalonChat) {
    OpenOwnTable();
    ASSERT_NE(panel, nullptr);
    auto enter = Get<connection::SmartFoxUserEnterRoomSignal>();
    auto ayse = Person(21, "1021", "Ayşe Yılmaz");
    auto deniz = Person(22, "1022", "Deniz");
    auto watcher = Person(23, "1023", "Mert");
    Enter(table, ayse, 2);
    enter->Dispatch(table, ayse, nullptr);
    Enter(table, deniz, 3);
    enter->Dispatch(table, deniz, nullptr);
    Enter(table, watcher);
    enter->Dispatch(table, watcher, nullptr);
    // One sender has colours and the other has none, so both looks appear in the same picture.
    auto vip = gameserver::SFSObject::NewInstance();
    vip->PutUtfString("nickColor", "#C0392B");
    vip->PutUtfString("color", "#1F618D");
    PublicMessage(table, ayse, "Selamlar, iyi oyunlar!", vip);
    // The bracket in the text is escaped like the start of a tag; the picture shows whether it is
    // still readable.
    PublicMessage(table, deniz, "Bol şanslar herkese <3");
    PublicMessage(table, ayse,
                  "Uzun bir mesaj da satıra sığmadığında alt satıra geçmeli ve okunaklı kalmalı.",
                  vip);
    // Goes to the salon's list, so it can be seen only once that tab is chosen.
    PublicMessage(salon, watcher, "Salondan merhaba");
    Click(screen->RoomChatButton);
    Advance(1.0);
    Shoot("table-chat");

    Click(panel->TabSwitcherUserListButton);
    Shoot("table-list");
    Click(panel->TabSwitcherRoomChatButton);
    Shoot("salon-chat");
    // Turned on last, because the hidden state would otherwise stay for the pictures that follow.
    panel->HideChat->SetIsOn(true);
    Shoot("table-chat-hidden");
}

}  // namespace
}  // namespace kolvar::chat::testing
