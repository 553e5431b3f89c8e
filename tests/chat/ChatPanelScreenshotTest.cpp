// The global chat panel drawn headless on both tabs, with messages of mixed lengths from the user
// and others and a list of conversations; the pictures land in <build>/screenshots/chat.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/Renderer.h"
#include "tests/chat/ChatPanelFixture.h"

namespace kolvar::chat::testing {
namespace {

namespace fs = std::filesystem;

// Adds a renderer and a background to the chat fixture, so that what a test sets up can be saved
// as a picture.
class ChatPanelScreenshotTest : public ChatPanelFixture {
protected:
    void SetUp() override {
        ChatPanelFixture::SetUp();
        // The base has already loaded assets without a renderer. The store is emptied and the
        // loading repeated once the renderer exists, so nothing from the first load stays in the
        // pictures.
        engine::SpriteStore::Default().Clear();
        renderer = render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                            {.headless = true, .width = 1280, .height = 720});
        framework::LibraryManager::loadAssets();
        RegisterChatComponents();
        auto* felt = scene.CreateObject("Felt", root);
        // Anchored to opposite corners with no extra size, the background covers the whole root.
        felt->Rect().SetAnchors({0, 0}, {1, 1});
        felt->Rect().SetSizeDelta({0, 0});
        felt->Add<engine::Image>()->SetSpriteByName("TableFelt");
    }
    void TearDown() override {
        // The renderer was made from the scene and the loop, so it goes before the base starts to
        // take the scene apart.
        renderer.reset();
        ChatPanelFixture::TearDown();
    }
    // The picture is compared with nothing; a test fails here only if there is no renderer or the
    // file cannot be saved. Two frames run first, so that the latest changes are drawn.
    void Shoot(const std::string& name) {
        loop.AdvanceFrames(2);
        ASSERT_TRUE(renderer);
        fs::path dir = fs::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "chat";
        fs::create_directories(dir);
        EXPECT_TRUE(renderer->SaveScreenshot(dir / (name + ".png"))) << name;
    }
    std::unique_ptr<render::Renderer> renderer;
};

TEST_F(ChatPanelScreenshotTest, PublicAndPrivateTabs) {
    ASSERT_NE(Open(), nullptr);
    // The mix covers both sides ("1007" is the user), a VIP sender, texts long enough to wrap and
    // one with markup that has to show as typed.
    Receive(PublicBatch(
        "center",
        {Message(1, "2002", "Merhaba herkese!"),
         Message(2, "2003", "Bu akşam turnuva var mı? Saat kaçta başlıyor, bilen var mı acaba?",
                 true),
         Message(3, "1007", "Sekizde başlıyor sanırım."),
         Message(4, "2002", "<b>kalın</b> değil, düz yazı"),
         Message(5, "2004",
                 "Uzun bir mesaj: kolvar oynarken en çok sevdiğim an, son elde ortadaki "
                 "kartları tek hamlede toplamak. Herkese iyi oyunlar ve bol şans dilerim!"),
         Message(6, "1007", "Teşekkürler, sana da!")}));
    loop.Advance(1);
    Shoot("ChatPanelPublic");

    view->PrivateButton->Press();
    // New rows go on top, so the last entry, "2004", leads the list, and the next batch brings
    // that partner's messages.
    Receive(PrivateBatch(
        {Conversation("2002", 0), Conversation("2003", 4, false), Conversation("2004", 12)}));
    Receive(PrivateBatch({ConversationBatch(
        "center", "2004",
        {Message(10, "2004", "Selam, masaya gelir misin?"), Message(11, "1007", "Geliyorum!"),
         Message(12, "2004", "Titreşim!")})}));
    loop.Advance(1);
    Shoot("ChatPanelPrivate");
}

TEST_F(ChatPanelScreenshotTest, BothListsFullAndTheMessagesWheeledBack) {
    ASSERT_NE(Open("0"), nullptr);
    std::vector<SFSObjectPtr> users;
    // Unread counts fall on every third user (1, 4, 7, 10 and 13), while 2102, 2106, 2110 and 2114
    // are offline, so badges and presence vary independently; 2110 has both an unread count and no
    // presence.
    for (int i = 0; i < 15; ++i)
        users.push_back(Conversation(std::to_string(2100 + i), i % 3 == 1 ? i : 0, i % 4 != 2));
    Receive(PrivateBatch(users));
    const char* texts[] = {"Selam!", "Masaya gel, bir kişi eksik.",
                           "Bu elde çok şanslıydın, ortadaki bütün kartları tek seferde topladın, "
                           "tebrikler!",
                           "Tamam, geliyorum."};
    std::vector<SFSObjectPtr> messages;
    // Senders alternate while the texts repeat every four, so the long text, at index 2, is always
    // the partner's.
    for (int i = 0; i < 30; ++i)
        messages.push_back(Message(100 + i, i % 2 ? "1007" : "2100", texts[i % 4]));
    Receive(PrivateBatch({ConversationBatch("center", "2100", messages)}));
    loop.Advance(1);
    // Three notches back from the end, over the message list.
    auto* list = view->PrivateChatPanelScroll->Object();
    auto* scroll = list->Find<engine::ScrollRect>();
    // Taken once the list has settled at its end. Three notches should move it three wheel steps,
    // and the check asks for more than two, which leaves one step for the correction by newly
    // measured rows.
    const float end = scroll->VerticalContentOffset();
    driver.WheelAt(engine::UiTestDriver::CentreOf(*list), {0, 3});
    loop.Advance(0.5);
    // Rows measured as they come into view may move it a little more.
    EXPECT_LT(scroll->VerticalContentOffset(), end - 2 * engine::ScrollRect::kWheelStep);
    Shoot("ChatPanelBothLists");
}

}  // namespace
}  // namespace kolvar::chat::testing
