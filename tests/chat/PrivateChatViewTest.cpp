/*
 * Exercises the private conversation window against a store that the tests fill by hand: how it
 * opens or goes away, which lines it writes, and how often it lets a message or a buzz out. The
 * conversation is put into the store before the window is created, because a window that finds
 * nothing removes itself. Later changes to the store reach an open window through a signal that
 * the test dispatches. The last test works without a window and follows the buzz command through
 * its sequence into the store.
 */
#include <gtest/gtest.h>

#include "chat/PrivateChatCommands.h"
#include "connection/UserSettingsHelper.h"
#include "tests/chat/ChatPanelFixture.h"

namespace kolvar::chat::testing {
namespace {

using connection::PrivateChatMessageVO;
using connection::PrivateChatVO;

class PrivateChatViewTest : public ChatPanelFixture {
protected:
    void SetUp() override {
        ChatPanelFixture::SetUp();
        partner = std::make_shared<gameserver::User>(22, "2002", false);
        partner->SetVariable(gameserver::Variable::String("screenName", "Deniz"));
        // The partner is added both to the client's users and to the salon. The sender 9999 of the
        // buzz test is added to neither.
        smartFox->client->ModelForTests().AddOrUpdateUser(partner);
        salon = std::make_shared<gameserver::Room>(3, "Salon1");
        salon->AddUser(partner);
        rooms->salon = salon;
    }
    // A conversation with `count` messages "m1" ... in the store.
    std::shared_ptr<PrivateChatVO> Conversation(int count) {
        auto c = std::make_shared<PrivateChatVO>();
        c->User = partner;
        c->Name = "Deniz";
        for (int i = 1; i <= count; ++i) AddMessage(*c, "m" + std::to_string(i));
        // The store is keyed by login name, the same 2002 that ActiveUser reports, and not by the
        // numeric id 22 or the screen name.
        chat->chats["2002"] = c;
        return c;
    }
    // Changes only the conversation object. An open window hears of the message when
    // PrivateMessageSignal is dispatched.
    static void AddMessage(PrivateChatVO& c, const std::string& text,
                           const std::string& colour = "", const std::string& nick = "") {
        PrivateChatMessageVO m;
        m.Name = "Deniz";
        m.Message = text;
        m.Color = colour;
        m.NickColor = nick;
        c.Messages.push_back(m);
    }
    // Null when no window is open, which the tests assert on before using it.
    PrivateChatViewMediator* Window() {
        auto* v = views->GetOnly<PrivateChatView>();
        return v ? dynamic_cast<PrivateChatViewMediator*>(v->ViewMediator()) : nullptr;
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        auto* v = views->GetOnly<PrivateChatView>();
        auto* content = v ? v->ChatListScroller->Content() : nullptr;
        // Inactive children are left out, so only rows that are switched on count as lines.
        for (size_t i = 0; content && i < content->Object().ChildCount(); ++i) {
            auto* o = content->Object().Child(i);
            if (o->ActiveSelf())
                if (auto* t = o->Find<engine::Text>()) out.push_back(t->GetText());
        }
        return out;
    }
    gameserver::UserPtr partner;
    gameserver::RoomPtr salon;
};

TEST_F(PrivateChatViewTest, WithNothingToShowTheWindowGoesWithoutShowing) {
    // The store is empty here. The window is created all the same and has three frames in which to
    // notice that and remove itself.
    views->Create<PrivateChatView>();
    loop.AdvanceFrames(3);
    EXPECT_FALSE(views->Has<PrivateChatView>());
}

TEST_F(PrivateChatViewTest, AConversationOfSixtyShowsTheLastFiftyAndGrowsByOne) {
    auto c = Conversation(60);
    views->Create<PrivateChatView>();
    loop.AdvanceFrames(3);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Window()->ActiveUser(), "2002");
    auto lines = Lines();
    // Of sixty messages the window writes the last fifty: 60 - 50 = 10 are passed over, so the
    // first line is m11.
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines.front(), "Deniz: m11");
    EXPECT_EQ(lines.back(), "Deniz: m60");

    // The limit of fifty applies to opening only, so this message makes 51 lines and pushes none
    // out. The nick colour is no colour and is dropped, leaving the name plain, while the valid
    // text colour stays.
    AddMessage(*c, "<b>son</b>", "#00FF00", "red>");
    context->Injection().Get<PrivateMessageSignal>()->Dispatch(partner, c->Messages.back());
    loop.AdvanceFrames(1);
    lines = Lines();
    ASSERT_EQ(lines.size(), 51u);
    // Only a real colour reaches the markup; the text itself is spaced out.
    EXPECT_EQ(lines.back(), "Deniz: <color=#00FF00><\u200Bb>son<\u200B/b></color>");
}

TEST_F(PrivateChatViewTest, SendsAndBuzzesKeepTheirIntervals) {
    Conversation(1);
    views->Create<PrivateChatView>();
    loop.AdvanceFrames(3);
    auto* window = Window();
    ASSERT_NE(window, nullptr);
    auto* field = views->GetOnly<PrivateChatView>()->ChatInputField.Get();
    field->SetTextWithoutNotify("selam");
    window->Send();
    // One second is still inside the send interval, so the second text is refused and has to
    // remain in the field for another try.
    loop.Advance(1);
    field->SetTextWithoutNotify("tekrar");
    window->Send();
    EXPECT_EQ(chat->sent, std::vector<std::string>{"2002: selam"});
    EXPECT_EQ(field->GetText(), "tekrar");

    // With the first buzz at 0 s, the tries come at 5.0 s and 5.1 s. The first of them is refused,
    // so the wait must be exceeded and not just reached. Two buzzes are sent in all.
    window->SendVibration();
    loop.Advance(5.0);
    // Counted after the first buzz, so the one extra line at the end can only be the red one from
    // the refusal.
    size_t before = Lines().size();
    window->SendVibration();  // exactly 5 s later: refused, with the red line
    loop.Advance(0.1);
    window->SendVibration();  // a refused buzz did not restart the wait
    EXPECT_EQ(chat->sent, (std::vector<std::string>{"2002: selam", "2002: buzz", "2002: buzz"}));
    ASSERT_EQ(Lines().size(), before + 1);
    EXPECT_EQ(Lines().back(), "<color=#FF0000>Bu sıklıkla titreşim gönderemezsiniz.</color>");
}

TEST_F(PrivateChatViewTest, TheBuzzCommandEndsTheSequenceAndReachesTheStoreOnlyWhenSwitchedOn) {
    // The setting doubles as the expected count: 0 lets no buzz through and 1 lets through one.
    for (int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        auto object = SFSObject::NewInstance();
        object->PutInt("privateChat", setting);
        smartFox->settings = std::make_shared<connection::UserSettingsHelper>(object);
        chat->added.clear();
        int buzzes = 0;
        auto signal = context->Injection().Get<VibrationReceivedSignal>();
        auto token = signal->AddListener([&](const gameserver::UserPtr&) { ++buzzes; });
        // The counter is static and keeps its value between rounds and tests, so it is set to zero
        // before the dispatches.
        CountingResponse::runs = 0;
        // The first sender is known and the second is not. Even with buzzes switched on only one
        // of the two arrives, which is why the count is 1 and not 2.
        for (const char* sender : {"2002", "9999"}) {
            auto data = SFSObject::NewInstance();
            data->PutUtfString("sender", sender);
            context->Injection().Get<connection::SmartFoxExtensionResponseSignal>()->Dispatch(
                "$V", data, nullptr);
        }
        // The sequence ends at the buzz, found or not, on or off.
        EXPECT_EQ(CountingResponse::runs, 0);
        // The listener holds a reference to this round's counter, so it has to be removed before
        // the round ends and the counter is gone.
        signal->RemoveListener(token);
        EXPECT_EQ(buzzes, setting);
        EXPECT_EQ(chat->added.size(), size_t(setting));
    }
}

}  // namespace
}  // namespace kolvar::chat::testing
