// The salon chat of the salon room screen: its states, the send throttle in game time, the empty
// send, what a line shows (escaped text, colours only when plain hex), system and arrival lines,
// the line cap and who may open a profile from a line.

#include <gtest/gtest.h>

#include "connection/IChatService.h"
#include "connection/UserSettingsHelper.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/gameserver/Event.h"
#include "tests/lobby/RoomFixture.h"

namespace kolvar::lobby::testing {
namespace {

using gameserver::UserPtr;

// Records public sends; everything else is not the salon chat's.
class RecordingChat : public connection::IChatService {
public:
    using Result = connection::ChatSendResult;
    // Keeps the room's name and the text untouched, so a test can compare what was typed with what
    // was sent. A null room is recorded as an empty name instead of being dereferenced. Answering
    // Sent is what lets the tests see the result signal and the emptied input; the other overloads
    // answer None.
    Result Send(const connection::RoomVOPtr& room, const std::string& message) override {
        sent.push_back({room ? room->Name : "", message});
        return Result::Sent;
    }
    Result Send(const gameserver::RoomPtr&, const std::string&) override { return Result::None; }
    Result Send(const gameserver::UserPtr&, const std::string&) override { return Result::None; }
    Result Send(const std::string&, const std::string&) override { return Result::None; }
    Result SendVibration(const gameserver::UserPtr&) override { return Result::None; }
    Result SendVibration(const std::string&) override { return Result::None; }
    PrivateChats& GetPrivateChats() override { return chats; }
    connection::PrivateChatVOPtr GetPrivateChat(const gameserver::UserPtr&) const override {
        return nullptr;
    }
    connection::PrivateChatVOPtr GetPrivateChat(const std::string&) const override {
        return nullptr;
    }
    void AddPrivateChat(const gameserver::UserPtr&, const gameserver::UserPtr&, const std::string&,
                        const gameserver::SFSObjectPtr&) override {}
    void ClearChat(const gameserver::UserPtr&) override {}
    void ClearChat(const std::string&) override {}
    // Counted, not just flagged, so that a test can tell one clearing from two.
    void ClearChats() override { ++cleared; }

    std::vector<std::pair<std::string, std::string>> sent;
    PrivateChats chats;
    int cleared = 0;
};

// Opens a salon for each test with the recorder standing behind the chat service. Messages travel
// two separate ways here: Type and Tap drive the input towards chat->sent, while Say plays the
// server's side and ends in a line under Content().
class SalonChatTest : public RoomFixture {
protected:
    // The base bindings go in first, then the recorder under the service's interface, so whatever
    // the screen sends lands in the same object the tests read.
    void MoreScreenBindings(inject::CommandBinder& c, inject::InjectionBinder& i,
                            inject::MediationBinder& m) override {
        RoomFixture::MoreScreenBindings(c, i, m);
        i.BindValue<connection::IChatService>(chat, inject::Sharing::Shared);
    }
    // The result listener is added before the screen opens, so no result can slip past it. The
    // mediator is looked up from the open screen and therefore comes last. When the assertion
    // fails, GoogleTest skips the test's body, which is why the tests use screen without checking
    // it again.
    void SetUp() override {
        RoomFixture::SetUp();
        rooms->salon = salonRoom;
        Get<connection::ShowChatResultMessageSignal>()->AddListener(
            [this](connection::ChatSendResult r) { results.push_back(r); });
        screen = OpenSalon();
        ASSERT_NE(screen, nullptr);
        mediator = Mediator(screen);
    }
    // The login name and the shown name differ on purpose: id 50 with "Ali" is the user "p50", and
    // the chat line must read "Ali". The user is not put into a room; a test that needs that does
    // it itself.
    UserPtr Player(std::int32_t id, const std::string& screenName, std::int16_t privilege = 1) {
        auto user = std::make_shared<gameserver::User>(id, "p" + std::to_string(id));
        user->SetPrivilegeId(privilege);
        user->SetVariable(Variable::String("screenName", screenName));
        return user;
    }
    // Plays a public message arriving from the server; nothing passes through the input or the
    // recorder. Without data the event has no "data" key at all, which is the case of a sender
    // without colours. Without a room the message belongs to the salon.
    void Say(const UserPtr& sender, const std::string& text,
             gameserver::SFSObjectPtr data = nullptr, const gameserver::RoomPtr& room = nullptr) {
        auto event = std::make_shared<gameserver::Event>();
        event->Type = "publicMessage";
        if (data) event->Params["data"] = data;
        Get<connection::SmartFoxPublicMessageSignal>()->Dispatch(room ? room : salonRoom, sender,
                                                                 text, event);
    }
    engine::RectTransform* Content() {
        return screen->ChatScroller->Object().Find<engine::ScrollRect>()->Content();
    }
    // Walks the content's children in order, so front() is the oldest line and back() the newest.
    // The texts come back raw, with their colour tags and zero-width spaces. It also works while
    // the chat is collapsed; the tests of escaping and of system lines never open it.
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        auto& content = Content()->Object();
        for (size_t k = 0; k < content.ChildCount(); ++k)
            if (auto* text = content.Child(k)->FindInChildren<engine::Text>(true))
                out.push_back(text->GetText());
        return out;
    }
    // Counts the content's children from 0, system lines included. The index must belong to a line
    // that exists, as the child is used without a null check.
    engine::Button* LineButton(size_t index) {
        return Content()->Object().Child(index)->FindInChildren<engine::Button>(true);
    }
    void Type(const std::string& text) { screen->ChatInput->SetText(text); }
    void Tap(const base::Handle<engine::Button>& button) { button->Press(); }

    std::shared_ptr<RecordingChat> chat = std::make_shared<RecordingChat>();
    std::vector<connection::ChatSendResult> results;
    RoomView* screen = nullptr;
    RoomViewMediator* mediator = nullptr;
};

// Goes once round the states: collapsed, open, typing, collapsing, collapsed. The flags are read
// straight after each tap, the positions after the loop has moved on, because the state changes at
// once and the panel slides in game time.
TEST_F(SalonChatTest, CollapsedOpenTypingAndBackThroughTheOverlay) {
    // Collapsed at first: nothing of the chat but its button in the salon.
    EXPECT_FALSE(mediator->ChatOpen());
    EXPECT_FALSE(mediator->Typing());
    EXPECT_FALSE(screen->ChatContainer->Object().ActiveSelf());
    // The resting place is worked out from the panel's own height plus a margin of 30, so a panel
    // 400 high would rest at -430. The same value is compared again after the collapse, to show
    // that the panel returns exactly to where it began.
    const float hidden = -(screen->ChatMessageContainer->Height() + 30);
    EXPECT_FLOAT_EQ(screen->ChatMessageContainer->AnchoredPosition().y, hidden);

    Tap(screen->ChatActivateInRoomViewButton);
    EXPECT_TRUE(mediator->ChatOpen());
    EXPECT_TRUE(Shown(screen->ChatOverlay));
    loop.Advance(0.5);
    EXPECT_FLOAT_EQ(screen->ChatMessageContainer->AnchoredPosition().y,
                    RoomViewMediator::kPanelOpenY);
    // An open chat is not yet a typing one: reading the lines must not take the focus.
    EXPECT_FALSE(mediator->Typing());

    // The second tap starts typing with the input lifted above the keyboard.
    Tap(screen->ChatActivateButton);
    EXPECT_TRUE(mediator->Typing());
    EXPECT_TRUE(screen->ChatInput->IsFocused());
    EXPECT_FALSE(screen->ChatActivateButton->Object()->ActiveSelf());
    EXPECT_EQ(screen->ChatContainer->AnchoredPosition().x, RoomViewMediator::kTypingPosition.x);
    EXPECT_EQ(screen->ChatContainer->AnchoredPosition().y, RoomViewMediator::kTypingPosition.y);
    EXPECT_EQ(screen->ChatInput->Placeholder()->GetText(), "Mesajınızı giriniz...");

    // One press on the overlay ends the typing and starts the collapse together. The focus and the
    // placeholder change in the same call, with no time passing.
    screen->ChatOverlay->Find<engine::Button>()->Press();
    EXPECT_FALSE(mediator->Typing());
    EXPECT_FALSE(screen->ChatInput->IsFocused());
    EXPECT_TRUE(mediator->Collapsing());
    EXPECT_EQ(screen->ChatInput->Placeholder()->GetText(), "Sohbet etmek için tıklayınız...");
    // Taps during the collapse do nothing.
    Tap(screen->ChatActivateInRoomViewButton);
    // Had the tap been accepted, the overlay would be back while the panel was still on its way
    // down.
    EXPECT_FALSE(Shown(screen->ChatOverlay));
    // A full second is more than the collapse takes. Once Collapsing() is false both containers
    // are inactive and the button works again.
    loop.Advance(1.0);
    EXPECT_FALSE(mediator->Collapsing());
    EXPECT_FALSE(screen->ChatContainer->Object().ActiveSelf());
    EXPECT_FALSE(screen->ChatMessageContainer->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(screen->ChatMessageContainer->AnchoredPosition().y, hidden);

    // And it opens again.
    Tap(screen->ChatActivateInRoomViewButton);
    EXPECT_TRUE(mediator->ChatOpen());
}

// This signal differs from SystemMessageToChatSignal, which adds a line to the chat. Here the loop
// is never advanced, so the end of typing, the lost focus and the closed state all have to happen
// inside the dispatch.
TEST_F(SalonChatTest, AServerSystemMessageWhileTypingCollapsesTheChat) {
    Tap(screen->ChatActivateInRoomViewButton);
    Tap(screen->ChatActivateButton);
    ASSERT_TRUE(mediator->Typing());
    Get<framework::SystemMessageSignal>()->Dispatch("Sunucu yeniden başlıyor");
    EXPECT_FALSE(mediator->Typing());
    EXPECT_FALSE(screen->ChatInput->IsFocused());
    EXPECT_FALSE(mediator->ChatOpen());
}

TEST_F(SalonChatTest, SendsAreThrottledInGameTime) {
    Tap(screen->ChatActivateInRoomViewButton);
    Tap(screen->ChatActivateButton);
    Type("selam");
    Tap(screen->ChatSendButton);
    ASSERT_EQ(chat->sent.size(), 1u);
    // The room's name is recorded with the text, which shows that the message went to the salon
    // and not to another room.
    EXPECT_EQ(chat->sent[0], std::make_pair(std::string(kSalon), std::string("selam")));
    EXPECT_EQ(screen->ChatInput->GetText(), "");
    EXPECT_EQ(results, std::vector<connection::ChatSendResult>{connection::ChatSendResult::Sent});

    // 1.0 s later: dropped, and the text stays.
    loop.Advance(1.0);
    Type("  ikinci ");
    Tap(screen->ChatSendButton);
    EXPECT_EQ(chat->sent.size(), 1u);
    // The dropped text has to survive, because the next step sends it without typing it again.
    EXPECT_EQ(screen->ChatInput->GetText(), "  ikinci ");

    // 1.5 s after the first: sent as typed, blanks included.
    loop.Advance(0.5);
    // Submitting from the input field must lead to the same send as the button, here with the text
    // left over from the dropped tap.
    screen->ChatInput->Submit();
    ASSERT_EQ(chat->sent.size(), 2u);
    EXPECT_EQ(chat->sent[1].second, "  ikinci ");
    // A successful send keeps the typing state, so the player can write on; an empty one ends it.
    EXPECT_TRUE(mediator->Typing());
}

TEST_F(SalonChatTest, AnEmptySendCollapsesAndAlertsAndSendsNothing) {
    Tap(screen->ChatActivateInRoomViewButton);
    Tap(screen->ChatActivateButton);
    // Forgets whatever was raised while the chat opened, so that alerts[0] below is the one from
    // the send.
    alerts.clear();
    Tap(screen->ChatSendButton);
    EXPECT_TRUE(chat->sent.empty());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->Text, "Mesaj alanını boş bıraktınız.");
    ASSERT_EQ(alerts[0]->Buttons->size(), 1u);
    EXPECT_EQ((*alerts[0]->Buttons)[0].Color, framework::AlertButtonVO::AlertButtonColor::Red);
    EXPECT_FALSE(mediator->Typing());
    EXPECT_TRUE(mediator->Collapsing());
    // An empty send does not start the throttle.
    Tap(screen->ChatActivateButton);
    // The one second is chosen to lie between two limits: long enough for the collapse to end, so
    // the chat can be opened again, but shorter than the 1.5 s throttle. If the empty send had
    // started the throttle, the send below would be dropped and the count would stay 0.
    loop.Advance(1.0);
    Tap(screen->ChatActivateInRoomViewButton);
    Tap(screen->ChatActivateButton);
    Type("şimdi");
    Tap(screen->ChatSendButton);
    EXPECT_EQ(chat->sent.size(), 1u);
}

// Player names and texts may contain markup, and colours arrive as free strings from the sender's
// data. Each case feeds one such set through the signal and compares the raw line, zero-width
// spaces included.
TEST_F(SalonChatTest, LinesAreEscapedAndColouredOnlyByPlainHex) {
    struct Case {
        std::string name, text, nick, colour, line;
    };
    // A zero-width space after "<" keeps a tag from being read as one while the text looks the
    // same. Colours of six and of eight hex digits are taken, as in the first case. An empty
    // colour, the name "red", five digits and ten digits all leave the part without a colour tag
    // instead of failing the line.
    const Case cases[] = {
        {"Ali", "<b>hi</b>", "#FF0000", "#00FF00AA",
         "<color=#FF0000>Ali</color>: <color=#00FF00AA><\u200Bb>hi<\u200B/b></color>"},
        {"<i>Veli", "merhaba", "", "", "<\u200Bi>Veli: merhaba"},
        // A colour that tries to close the tag and write its own markup is dropped.
        {"Can", "selam", "#FF0000><b", "red", "Can: selam"},
        {"Ece", "x", "#12345", "#1234567890", "Ece: x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto data = SFSObject::NewInstance();
        data->PutUtfString("nickColor", c.nick);
        data->PutUtfString("color", c.colour);
        // Sent along in each case although no expected line has a trace of it: the font type must
        // not turn into markup.
        data->PutUtfString("fontType", "bold");
        Say(Player(50, c.name), c.text, data);
        EXPECT_EQ(Lines().back(), c.line);
    }
    // What the reader sees of the markup attempt is the text itself.
    EXPECT_EQ(engine::RichTextVisible(Lines()[0]), "Ali: <b>hi</b>");
    // Without extra data there are no colours; another room's messages are not the salon's.
    Say(Player(51, "Nur"), "düz");
    EXPECT_EQ(Lines().back(), "Nur: düz");
    auto table = AddTable(SalonTable(30, "M3"));
    Say(Player(52, "Masa"), "masadan", nullptr, table);
    // The last line is still the one from before, so the message from the table added nothing.
    EXPECT_EQ(Lines().back(), "Nur: düz");
}

TEST_F(SalonChatTest, SystemAndArrivalLines) {
    // The sender "Sistem" and the text share one colour, 990000 for a system message. Arrival
    // lines further down use the same sender in 666666.
    Get<framework::SystemMessageToChatSignal>()->Dispatch("Bakım 5 dakika sonra");
    EXPECT_EQ(Lines().back(),
              "<color=#990000>Sistem</color>: <color=#990000>Bakım 5 dakika sonra</color>");

    auto* toggle = screen->NotificationToggle->Find<engine::Toggle>();
    ASSERT_NE(toggle, nullptr);
    // Adds the user to the room before the signal goes out, so that listeners find him in the
    // salon when they run.
    auto arrive = [&](const UserPtr& user) {
        salonRoom->AddUser(user);
        Get<connection::SmartFoxUserEnterRoomSignal>()->Dispatch(salonRoom, user, nullptr);
    };
    toggle->SetIsOn(true);
    arrive(Player(60, "{0} Deniz"));
    // The name goes into the sentence as it is, never read as a pattern.
    EXPECT_EQ(Lines().back(),
              "<color=#666666>Sistem</color>: <color=#666666>{0} Deniz odaya girdi.</color>");
    // The baseline for the rest of the test: each step below either adds exactly one line to it or
    // none.
    const size_t count = Lines().size();

    // Hidden by his own setting, the visibility value 0, and not by his privilege.
    auto hidden = Player(61, "Gizli", 0);
    auto settings = SFSObject::NewInstance();
    settings->PutInt(connection::UserSettingsHelper::IS_VISIBLE, 0);
    hidden->SetVariable(Variable::Object("settings", settings));
    arrive(hidden);  // the signed-in user (privilege 0) may not see him
    EXPECT_EQ(Lines().size(), count);
    // The same arrival is repeated with one thing changed, the privilege of the signed-in user.
    // The line that now appears shows that the rule depends on who is looking.
    smartFox->me->SetPrivilegeId(4);
    arrive(hidden);
    EXPECT_EQ(Lines().size(), count + 1);

    // The signed-in user still has privilege 4 and this player hides nothing, so the switched-off
    // toggle alone accounts for the missing line.
    toggle->SetIsOn(false);
    arrive(Player(62, "Sessiz"));
    EXPECT_EQ(Lines().size(), count + 1);
    // Departures are not announced.
    toggle->SetIsOn(true);
    // The toggle is on again for this, otherwise the silence would prove nothing about departures.
    Get<connection::SmartFoxUserExitRoomSignal>()->Dispatch(salonRoom, Player(62, "Sessiz"),
                                                            nullptr);
    EXPECT_EQ(Lines().size(), count + 1);
}

TEST_F(SalonChatTest, FiftyLinesAreKeptAndTheNewestIsInView) {
    Tap(screen->ChatActivateInRoomViewButton);
    // Lets the panel finish opening before the lines arrive.
    loop.Advance(0.5);
    for (int k = 1; k <= 51; ++k) Say(Player(70, "Ali"), "satır " + std::to_string(k));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), RoomViewMediator::kMaxChatLines);
    EXPECT_EQ(lines.front(), "Ali: satır 2");
    EXPECT_EQ(lines.back(), "Ali: satır 51");
    // The scroll to the newest line takes a moment. A normalized position of 0 is the bottom of
    // the list, where the last line is.
    loop.Advance(0.3);
    auto* scroll = screen->ChatScroller->Object().Find<engine::ScrollRect>();
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 0.001f);
}

// The lines alternate by index: 0 and 2 come from the player, 1 and 3 from the system. The first
// pair is written while the signed-in user has no staff privilege, the second after it is raised
// to 3.
TEST_F(SalonChatTest, OnlyStaffOpenAProfileFromAPlayersLine) {
    Tap(screen->ChatActivateInRoomViewButton);
    auto player = Player(80, "Oyuncu");
    Say(player, "selam");
    Get<framework::SystemMessageToChatSignal>()->Dispatch("duyuru");
    EXPECT_FALSE(LineButton(0)->Interactable());
    // Pressed although it is not interactable, to show that the press itself has no effect.
    LineButton(0)->Press();
    EXPECT_TRUE(neighbours->profiles.empty());

    smartFox->me->SetPrivilegeId(3);
    Say(player, "tekrar");
    Get<framework::SystemMessageToChatSignal>()->Dispatch("duyuru");
    EXPECT_TRUE(LineButton(2)->Interactable());
    EXPECT_FALSE(LineButton(3)->Interactable());
    LineButton(2)->Press();
    LineButton(3)->Press();
    // Two presses but one profile: a system line has no player behind it. The profile must be
    // opened for the very user object that sent the message.
    ASSERT_EQ(neighbours->profiles.size(), 1u);
    EXPECT_EQ(neighbours->profiles[0].first, player);
}

TEST_F(SalonChatTest, ClosingTheScreenClearsThePrivateConversations) {
    // The frame after the call lets the destruction finish. From here on screen and mediator point
    // at objects that are gone and must not be used.
    views->Destroy(*screen);
    loop.AdvanceFrames(1);
    EXPECT_EQ(chat->cleared, 1);
}

}  // namespace
}  // namespace kolvar::lobby::testing
