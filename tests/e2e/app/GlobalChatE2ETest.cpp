// The global chat end to end: the client's scene (a new guest on the home screen) and a second
// player (a raw protocol peer) both open the global chat of the in-process local server. They
// exchange public messages; the peer writes privately and the client's conversation list shows the
// conversation with its unread badge; the client answers in the conversation; the peer blocks the
// client, whose next private message is refused with the server's notice. Pictures of the panel
// are saved for people to look at.

#include <gtest/gtest.h>

#include "app/standins/StandInSignin.h"
#include "chat/ChatPanelView.h"
#include "connection/ISmartFoxService.h"
#include "framework/AlertView.h"
#include "lobby/HomeView.h"
#include "server/chat/GlobalChatArea.h"
#include "server/social/SocialArea.h"
#include "tests/e2e/app/InProcessServerFixture.h"
#include "tests/server/support/TestPeer.h"

namespace kolvar::app::testing {
namespace {

using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using server::testing::Extension;

class GlobalChatE2ETest : public InProcessServerFixture {
protected:
    void MoreAreas(server::Zone& zone) override {
        server::InstallGlobalChat(zone);
        server::InstallSocialArea(zone);
    }

    static SFSObjectPtr Params(std::initializer_list<std::pair<const char*, std::string>> strings) {
        auto p = SFSObject::NewInstance();
        for (const auto& [key, value] : strings) p->PutUtfString(key, value);
        return p;
    }
    // Whether a "$GCM" batch carries a message with this text on the given side ("public" or
    // "private").
    static bool Carries(const SFSObject& batch, const char* side, const std::string& text) {
        auto part = batch.GetSFSObject(side);
        if (!part) return false;
        std::vector<SFSObjectPtr> groups{part};
        if (auto ul = part->GetSFSArray("ul")) {
            groups.clear();
            for (size_t j = 0; j < ul->Size(); ++j) groups.push_back(ul->GetSFSObject(j));
        }
        for (const auto& g : groups) {
            auto messages = g ? g->GetSFSArray("messages") : nullptr;
            for (size_t j = 0; messages && j < messages->Size(); ++j)
                if (messages->GetSFSObject(j)->GetUtfString("m") == text) return true;
        }
        return false;
    }
    // Reads the peer's packets until a "$GCM" batch carries the text (true), or until the answer
    // `until` arrives or the wait ends (false).
    bool PeerSees(const char* side, const std::string& text, const std::string& until = "") {
        while (auto e = peer.Next()) {
            if (e->controller != gameserver::kExtensionController) continue;
            const std::string command = e->params->GetUtfString("c");
            auto params = e->params->GetSFSObject("p");
            if (command == "$GCM" && params && Carries(*params, side, text)) return true;
            if (!until.empty() && command == until) return false;
        }
        return false;
    }
    static int Count(const chat::ChatPanelScroll& list, const std::string& text) {
        int n = 0;
        for (const auto& m : list.chatItemList) n += m.Message() == text;
        return n;
    }
    static bool Lists(const chat::ChatPanelScroll& list, const std::string& text) {
        return Count(list, text) > 0;
    }
    static bool Active(engine::View* view) { return view && view->Object()->ActiveInHierarchy(); }
    // The alert on screen with this id, if any.
    framework::AlertView* AlertWithId(const std::string& id) {
        std::vector<framework::AlertView*> alerts;
        if (auto* root = scene.FindByName("Bootstrap")) root->FindAllInChildren(alerts, true);
        for (auto* a : alerts)
            if (a->VO && a->VO->Id == id && a->Object()->ActiveInHierarchy()) return a;
        return nullptr;
    }

    // The peer: a guest with its panel open.
    void PeerOpensThePanel() {
        ASSERT_TRUE(peer.Connect(server->GamePort()));
        auto login = peer.LoginNewGuest();
        ASSERT_NE(login, nullptr);
        peerName = login->GetUtfString("un");
        auto open = SFSObject::NewInstance();
        open->PutBool("open", true);
        open->PutUtfString("userId", "");
        peer.Send(Extension("$OCGC", open));
        ASSERT_NE(peer.NextExtension("$GCM"), nullptr) << "the peer's panel did not open";
    }
    // The client: a new guest on the home screen; both have played enough games for private
    // messages.
    void ClientSignsIn() {
        Build();
        ASSERT_TRUE(PumpUntil([&] { return Shown<LoginView>() != nullptr; }))
            << "no sign-in screen";
        loop.AdvanceFrames(2);
        Shown<LoginView>()->GuestLoginButton->Press();
        ASSERT_TRUE(PumpUntil([&] { return Active(Shown<lobby::HomeView>()); }))
            << "no home screen";
        myName = Get<connection::ISmartFoxService>()->Me()->Name();
        server->Run([&](server::Zone& zone) {
            for (const auto& name : {peerName, myName}) zone.FindAccount(name)->playedGames = 30;
        });
        loop.AdvanceFrames(2);
    }
    // The home screen's chat button, then the panel past its opening.
    chat::ChatPanelView* OpenFromHome() {
        Shown<lobby::HomeView>()->ChatButton->Press();
        if (!PumpUntil([&] { return Shown<chat::ChatPanelView>() != nullptr; })) return nullptr;
        loop.Advance(1);
        return Shown<chat::ChatPanelView>();
    }

    server::testing::TestPeer peer;
    std::string peerName, myName;
};

TEST_F(GlobalChatE2ETest, PublicAndPrivateMessagesAndABlockedPrivateMessage) {
    ASSERT_NO_FATAL_FAILURE(PeerOpensThePanel());
    ASSERT_NO_FATAL_FAILURE(ClientSignsIn());
    // No unread private messages: the home screen opens the panel on the public channel.
    EXPECT_FALSE(Shown<lobby::HomeView>()->BadgeChat->ActiveSelf());
    auto* panel = OpenFromHome();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->PublicChatPanel->ActiveSelf());

    // Public: the peer's message shows in the client's list, the client's reaches the peer.
    peer.Send(Extension("$GCM", Params({{"m", "herkese merhaba"}})));
    ASSERT_TRUE(PumpUntil([&] { return Lists(*panel->PublicChatPanelScroll, "herkese merhaba"); }))
        << "the peer's public message did not reach the client";
    panel->PublicChatInputField->SetText("merhaba, hoş geldin");
    panel->PublicSendButton->Press();
    loop.AdvanceFrames(2);
    EXPECT_TRUE(PeerSees("public", "merhaba, hoş geldin"))
        << "the client's public message did not reach the peer";
    // Whatever the server sent the client about its own message came before the peer's next one:
    // the client's list shows its message once, its own copy.
    peer.Send(Extension("$GCM", Params({{"m", "teşekkürler"}})));
    ASSERT_TRUE(PumpUntil([&] { return Lists(*panel->PublicChatPanelScroll, "teşekkürler"); }));
    EXPECT_EQ(Count(*panel->PublicChatPanelScroll, "merhaba, hoş geldin"), 1);

    // Private: on the private tab, the peer's message makes a conversation row with its badge.
    panel->PrivateButton->Press();
    loop.Advance(1);
    peer.Send(Extension("$PCM", Params({{"receiverId", myName}, {"m", "özelden selam"}})));
    auto& conversations = *panel->UserPanelScroll;
    engine::RecyclingRow* row = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        auto rows = conversations.List()->ShownRows();
        row = rows.empty() ? nullptr : rows.front();
        return row && conversations.Find(peerName);
    })) << "no conversation row for the peer";
    loop.Advance(1);  // the new row slides down into view
    auto* badge = row->Object()->FindChild("Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->ActiveSelf());
    EXPECT_EQ(badge->FindChild("Text")->Find<engine::Text>()->GetText(), "1");
    SavePicture("global-chat-conversations.png");

    // Opening the conversation shows the message and clears the badge; the answer reaches the
    // peer.
    row->Object()->FindChild("SelectButton")->Find<engine::Button>()->Press();
    auto& messages = *panel->PrivateChatPanelScroll;
    ASSERT_TRUE(PumpUntil([&] {
        return messages.receiverId == peerName && Lists(messages, "özelden selam");
    })) << "the conversation did not open";
    loop.AdvanceFrames(2);
    EXPECT_FALSE(badge->ActiveSelf());
    loop.Advance(2);  // past the send interval of the public message
    panel->PrivateChatInputField->SetText("selam, nasılsın?");
    panel->PrivateSendButton->Press();
    loop.AdvanceFrames(2);
    EXPECT_TRUE(PeerSees("private", "selam, nasılsın?"))
        << "the client's private message did not reach the peer";
    peer.Send(Extension("$PCM", Params({{"receiverId", myName}, {"m", "iyiyim"}})));
    ASSERT_TRUE(PumpUntil([&] { return Lists(messages, "iyiyim"); }));
    EXPECT_EQ(Count(messages, "selam, nasılsın?"), 1);

    // The peer blocks the client: the client's next private message is refused and the server's
    // notice shows as an alert with its one button.
    auto block = Params({{"blockedId", myName}, {"type", "add"}});
    block->PutBool("n", true);
    peer.Send(Extension("$BU", block));
    ASSERT_NE(peer.NextExtension("$MB"), nullptr) << "the block was not confirmed";
    loop.Advance(2);
    panel->PrivateChatInputField->SetText("orada mısın?");
    panel->PrivateSendButton->Press();
    framework::AlertView* alert = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        alert = AlertWithId("SystemMessage");
        return alert != nullptr;
    })) << "no refusal alert";
    EXPECT_EQ(alert->VO->Text, "Sizi engellediği için bu kişiyle sohbet edemezsiniz.");
    ASSERT_TRUE(alert->VO->Buttons.has_value());
    ASSERT_EQ(alert->VO->Buttons->size(), 1u);
    EXPECT_EQ(alert->VO->Buttons->front().Color, framework::AlertButtonVO::AlertButtonColor::Red);
    EXPECT_EQ(alert->VO->Buttons->front().Text, "KAPAT");  // the end-to-end client is Turkish
    loop.Advance(1);
    SavePicture("global-chat-refused.png");
    // Anything relayed to the peer would come before the answer to its next request.
    peer.Send(Extension("$BU", Params({{"blockedId", myName}, {"type", "remove"}})));
    EXPECT_FALSE(PeerSees("private", "orada mısın?", "$MB")) << "a refused message was relayed";
}

TEST_F(GlobalChatE2ETest, WithUnreadPrivateMessagesHomeOpensThePanelOnTheConversations) {
    ASSERT_NO_FATAL_FAILURE(PeerOpensThePanel());
    ASSERT_NO_FATAL_FAILURE(ClientSignsIn());
    peer.Send(Extension("$PCM", Params({{"receiverId", myName}, {"m", "bakar mısın?"}})));
    ASSERT_TRUE(PumpUntil([&] { return Shown<lobby::HomeView>()->BadgeChat->ActiveSelf(); }))
        << "no unread badge on the home screen";
    auto* panel = OpenFromHome();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->PrivateChatPanel->ActiveSelf());
    EXPECT_FALSE(panel->PublicChatPanel->ActiveSelf());
    // The first conversation opens by itself.
    EXPECT_TRUE(PumpUntil([&] {
        const auto& messages = *panel->PrivateChatPanelScroll;
        return messages.receiverId == peerName && Lists(messages, "bakar mısın?");
    })) << "the peer's conversation did not open";
}

}  // namespace
}  // namespace kolvar::app::testing
