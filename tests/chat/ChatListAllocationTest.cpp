// Scrolling the global chat's public list allocates nothing once every row has been shown and the
// pool of row views is full: rebinding a pooled row to a record seen before sets texts into their
// own storage, finds their layouts kept and measures nothing again. Every global operator new of
// this test program is counted. Drawn headless, so the renderer's fonts measure the texts.
#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "tests/chat/ChatPanelFixture.h"
#include "tests/platform/base/CountingNew.h"

namespace kolvar::chat::testing {
namespace {

using base::testing::allocations;

class ChatListAllocationTest : public ChatPanelFixture {
protected:
    void SetUp() override {
        ChatPanelFixture::SetUp();
        renderer = render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                            {.headless = true, .width = 1280, .height = 720});
        framework::LibraryManager::loadAssets();
        RegisterChatComponents();
    }
    void TearDown() override {
        renderer.reset();
        ChatPanelFixture::TearDown();
    }
    engine::RectTransform& Content() const {
        return *view->PublicChatPanelScroll->Object()->Find<engine::ScrollRect>()->Content();
    }
    // One frame with the list moved to `offset` from its top.
    void ScrollTo(float offset) {
        Content().SetAnchoredY(offset);
        loop.TickMicros(16'667);
    }
    std::unique_ptr<render::Renderer> renderer;
};

TEST_F(ChatListAllocationTest, ScrollingAPooledListAllocatesNothing) {
    ASSERT_TRUE(renderer);
    ASSERT_NE(Open(), nullptr);
    // Short and wrapping texts, on both sides, so that pooled rows change side and height.
    const char* texts[] = {
        "selam",
        "Bu akşam turnuva var mı? Saat kaçta başlıyor, bilen var mı acaba?",
        "iyi oyunlar",
        "Uzun bir mesaj: kolvar oynarken en çok sevdiğim an, son elde ortadaki kartları tek "
        "hamlede toplamak. Herkese iyi oyunlar ve bol şans dilerim!",
        "masa 3 boş, gelen var mı?",
    };
    std::vector<SFSObjectPtr> batch;
    for (int i = 1; i <= 50; ++i)
        batch.push_back(Message(i, i % 3 == 0 ? "1007" : std::to_string(2000 + i % 7),
                                std::string(texts[i % 5]) + " #" + std::to_string(i), i % 11 == 0));
    Receive(PublicBatch("center", batch));
    loop.Advance(1);
    auto& list = *view->PublicChatPanelScroll->List();
    const float end = list.ContentHeight() - view->PublicChatPanelScroll->Object()->Rect().Height();
    ASSERT_GT(end, 2000);
    // Down to the end and back: every row measured, every text laid out, the pool full.
    for (float y = end; y > 0; y -= 60) ScrollTo(y);
    for (float y = 0; y < end; y += 60) ScrollTo(y);

    ScrollTo(end / 2);
    const int firstShown = list.ShownRows().front()->Index();
    const long before = allocations.load();
    const float start = end / 2;
    for (int i = 0; i < 20; ++i) ScrollTo(start + 15.0f * float(i));
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_GT(list.ShownRows().front()->Index(), firstShown + 1)
        << "the rows in view did not change: nothing was rebound";
}

}  // namespace
}  // namespace kolvar::chat::testing
