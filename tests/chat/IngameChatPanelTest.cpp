// The table screen's chat drawer: what registration sets up, where a send goes and how often, the
// lines of the table and the salon, arrivals and departures, the table list, hiding the table
// chat, and the lift above the soft keyboard.

#include <gtest/gtest.h>

#include "framework/Widgets.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/InputQueue.h"
#include "platform/engine/ui/UiTestDriver.h"
#include "table/IngameViewMediator.h"
#include "tests/chat/IngameChatPanelFixture.h"

namespace kolvar::chat::testing {
namespace {

using connection::ChatSendResult;
using gameserver::SFSObject;

class IngameChatPanelTest : public IngameChatPanelFixture {
protected:
    void SetUp() override {
        IngameChatPanelFixture::SetUp();
        OpenOwnTable();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the bodies can use
        // panel without checking it again.
        ASSERT_NE(panel, nullptr);
    }
    // The three overloads look at the object's own flag, not at its parents', and count an unset
    // handle as inactive.
    bool Active(const base::Handle<engine::SceneObject>& o) { return o && o->ActiveSelf(); }
    bool Active(const base::Handle<engine::ScrollRect>& o) {
        return o && o->Object()->ActiveSelf();
    }
    bool Active(const base::Handle<engine::Text>& o) { return o && o->Object()->ActiveSelf(); }
    // The half second gives whatever the press starts time to run, and it counts towards the send
    // interval when a message went out before.
    void ShowPanel() {
        Click(screen->RoomChatButton);
        Advance(0.5);
    }
};

TEST_F(IngameChatPanelTest, MountsInTheTableScreenHiddenWithItsLabels) {
    // The view sits on the very object the table screen offers as its chat panel, not on a child
    // of it.
    EXPECT_EQ(&screen->ChatPanel->Object(), panel->Object());
    EXPECT_FALSE(panel->Object()->ActiveSelf());
    EXPECT_EQ(panel->SendButtonText->GetText(), "Gönder");
    EXPECT_EQ(panel->TableHiddenText->GetText(), "Masa sohbetiniz gizli!");
    ASSERT_EQ(panel->AutoButtonText.size(), 10u);
    EXPECT_EQ(panel->AutoButtonText[1]->GetText(), "Bol Şanslar");
    EXPECT_EQ(panel->AutoButtonText[9]->GetText(), "İyi Akşamlar");
    EXPECT_TRUE(Active(panel->GameChatScroller));
    EXPECT_FALSE(Active(panel->RoomChatScroller));
    // No settings object reads "shown": nothing to save.
    EXPECT_FALSE(panel->HideChat->IsOn());
    // Reading the default must not look like a change by the player, which would write settings
    // back.
    EXPECT_EQ(smartFox->savedSettings, 0);

    ShowPanel();
    EXPECT_TRUE(panel->Object()->ActiveSelf());
    // The input row's layers end above the drawer's own order, still under the global chat (and
    // so under the busy overlay and alerts).
    Advance(2.0);
    const int drawer = table::IngameViewMediator::kChatPanelSortingOrder;
    // The background takes drawer + 3 and the text one more, so the typed text is drawn over its
    // own background.
    EXPECT_EQ(panel->ChatInputBackgroundCanvas->SortingOrder(), drawer + 3);
    EXPECT_EQ(panel->ChatInputCanvas->SortingOrder(), drawer + 4);
    EXPECT_LT(panel->ChatInputCanvas->SortingOrder(), 50);
}

// Counted from the first send, the tries come at 0.4 s and 1.0 s, both refused, and at 1.6 s,
// which passes the 1.5 s interval. A refused try must not restart the wait: had the one at 1.0 s
// done so, the one at 1.6 s would be only 0.6 s into a new interval and fail.
TEST_F(IngameChatPanelTest, SendsToTheTabsRoomAtMostOncePerInterval) {
    ShowPanel();
    Type("merhaba");
    Click(panel->SendButton);
    ASSERT_EQ(PublicSent().size(), 1u);
    EXPECT_EQ(PublicSent()[0].room, table);
    EXPECT_EQ(PublicSent()[0].message, "merhaba");
    EXPECT_EQ(panel->ChatInputField->GetText(), "");
    // A successful send reports through the same signal as a refusal, so it has to appear here
    // too.
    EXPECT_EQ(results, (std::vector<ChatSendResult>{ChatSendResult::Sent}));

    // Within 1.5 s: a typed text stays, a quick message is not even written into the field.
    Advance(0.4);
    Type("tekrar");
    Click(panel->SendButton);
    // A quick message obeys the same interval as typed text. The check below, that the field still
    // holds the typed word, shows that the refusal comes before the field is touched.
    Click(panel->AutoButton[2]);
    EXPECT_EQ(PublicSent().size(), 1u);
    EXPECT_EQ(panel->ChatInputField->GetText(), "tekrar");

    // The count goes on while the panel is closed and opened again.
    Click(panel->CloseButton);
    Advance(0.6);
    EXPECT_FALSE(panel->Object()->ActiveSelf());
    // The button is pressed directly because ShowPanel would add another 0.5 s and bring the next
    // try to 1.5 s, right on the edge of the interval, instead of 1.0 s.
    Click(screen->RoomChatButton);
    EXPECT_TRUE(panel->Object()->ActiveSelf());
    Click(panel->SendButton);
    EXPECT_EQ(PublicSent().size(), 1u);
    Advance(0.6);
    // The quick message replaces what was typed; the salon tab sends to the salon.
    Click(panel->TabSwitcherRoomChatButton);
    // Now 1.6 s after the first send. The field still holds the refused text, which must not be
    // what goes out.
    Click(panel->AutoButton[2]);
    ASSERT_EQ(PublicSent().size(), 2u);
    EXPECT_EQ(PublicSent()[1].room, salon);
    EXPECT_EQ(PublicSent()[1].message, "Tebrikler");
    // A salon send also carries the kind of room in its parameters, besides the room itself.
    EXPECT_EQ(PublicSent()[1].params->GetUtfString("roomType"), "static");

    // Gets past the interval that the quick message started, so the third send depends on the
    // chosen tab alone.
    Advance(1.6);
    // The table list has no input; back on the table chat a send goes to the table again.
    Click(panel->TabSwitcherUserListButton);
    // Leaving the table list has to bring the input back, or the typing and sending below would
    // have no row to work on.
    EXPECT_FALSE(panel->ChatInputCanvas->Object()->ActiveSelf());
    Click(panel->TabSwitcherGameChatButton);
    Type("masaya");
    Click(panel->SendButton);
    ASSERT_EQ(PublicSent().size(), 3u);
    EXPECT_EQ(PublicSent()[2].room, table);
}

TEST_F(IngameChatPanelTest, EmptyMessageAlertsAndSendsNothing) {
    ShowPanel();
    Click(panel->SendButton);
    EXPECT_TRUE(PublicSent().empty());
    // An empty field is stopped before a result is reported: the alert is the only trace, and the
    // result signal stays silent.
    EXPECT_TRUE(results.empty());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->Text, "Mesaj alanını boş bıraktınız.");
    ASSERT_EQ(alerts[0]->Buttons->size(), 1u);
    // The expected label is looked up under its key in the same localization service, so this
    // check does not depend on the wording.
    EXPECT_EQ((*alerts[0]->Buttons)[0].Text, Get<framework::ILocalizationService>()->_("KAPAT"));
    // A refused send does not start the interval.
    Type("şimdi");
    // No time passes between the two presses, so this send gets through only if the empty one left
    // the interval alone.
    Click(panel->SendButton);
    EXPECT_EQ(PublicSent().size(), 1u);
}

TEST_F(IngameChatPanelTest, DisconnectedSendReportsNotSent) {
    ShowPanel();
    // The connection is cut after the drawer is open, so the refusal comes from the send and not
    // from opening. The result None is distinct from Sent, and nothing is recorded as sent.
    smartFox->connected = false;
    Type("kayboldu");
    Click(panel->SendButton);
    EXPECT_TRUE(PublicSent().empty());
    EXPECT_EQ(results, (std::vector<ChatSendResult>{ChatSendResult::None}));
}

TEST_F(IngameChatPanelTest, LinesGoToTheirRoomEscapedAndColouredOnlyWhenValid) {
    // The screen name carries markup of its own. A zero-width space after each opening bracket
    // keeps the text from being read as a tag while it looks the same: the bracket and the b after
    // it no longer touch.
    auto ali = Person(30, "1030", "Ali<b>");
    auto style = SFSObject::NewInstance();
    // Both accepted forms are covered: six hex digits for the name, and eight, with alpha, for the
    // text.
    style->PutUtfString("nickColor", "#FF0000");
    style->PutUtfString("color", "#00FF0080");
    PublicMessage(table, ali, "selam <i>", style);
    auto bad = SFSObject::NewInstance();
    // The value starts as a proper colour and then closes the tag to open a size tag, so a check
    // of the first seven characters would let it through. The whole string has to be a colour. A
    // colour word such as blue is refused as well.
    bad->PutUtfString("nickColor", "#FF0000><size=90");
    bad->PutUtfString("color", "blue");
    PublicMessage(salon, ali, "salonda", bad);
    // This room is neither the open table nor the salon, so its message must turn up in neither
    // list.
    PublicMessage(table::testing::MakeRoom(9, "T99", true, 4), ali, "başka masa");

    EXPECT_EQ(
        Lines(panel->GameChatScroller),
        (std::vector<std::string>{
            "<color=#FF0000>Ali<\u200Bb></color>: <color=#00FF0080>selam <\u200Bi></color>"}));
    // With both colours refused the line is written without any colour tags; the message itself is
    // not dropped.
    EXPECT_EQ(Lines(panel->RoomChatScroller), (std::vector<std::string>{"Ali<\u200Bb>: salonda"}));

    // One line is there already, so 56 are written in all. A list keeps the last 50: the first
    // greeting and m0 to m4 fall out, leaving m5 to m54.
    for (int i = 0; i < 55; ++i) PublicMessage(table, ali, "m" + std::to_string(i));
    const auto lines = Lines(panel->GameChatScroller);
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines.front(), "Ali<\u200Bb>: m5");
    EXPECT_EQ(lines.back(), "Ali<\u200Bb>: m54");
}

TEST_F(IngameChatPanelTest, ArrivalsAndDeparturesWriteLinesExceptHiddenOnes) {
    auto enter = Get<connection::SmartFoxUserEnterRoomSignal>();
    auto exit = Get<connection::SmartFoxUserExitRoomSignal>();
    // Makes a new settings object for each user, asking not to be visible. Whether the wish is
    // granted depends on the user's privilege.
    auto hiddenSettings = [] {
        auto s = SFSObject::NewInstance();
        s->PutInt("isVisible", 0);
        return s;
    };
    // The four users cover four cases. The robot, whose login name ends in _R, arrives silently
    // but its departure is written. The user with privilege 3 and hidden settings leaves no line
    // either way. Privilege 2 with the same settings is written both times, and an ordinary
    // arrival is written.
    auto robot = Person(40, "1040_R", "Robot");
    auto root = Person(41, "1041", "Kök", 3);
    root->SetVariable(Variable::Object("settings", hiddenSettings()));
    auto op = Person(42, "1042", "Operatör", 2);
    op->SetVariable(Variable::Object("settings", hiddenSettings()));
    auto deniz = Person(43, "1043", "Deniz");
    for (const auto& u : {robot, root, op, deniz}) {
        // The room is changed first and the signal follows, so a listener that looks into the room
        // finds the user there.
        Enter(table, u);
        enter->Dispatch(table, u, nullptr);
    }
    for (const auto& u : {robot, root, op}) {
        // The user is already out of the room when the signal comes, so the departure line has to
        // be made from the user passed along.
        table->RemoveUser(u->Id());
        exit->Dispatch(table, u, nullptr);
    }
    // Arrivals in another room write nothing.
    enter->Dispatch(salon, deniz, nullptr);
    const std::string grey = "<color=#666666>Sistem</color>: <color=#666666>";
    // Four lines in order of the events: two arrivals, then two departures. Deniz never leaves,
    // and the arrival in the salon adds nothing.
    EXPECT_EQ(
        Lines(panel->GameChatScroller),
        (std::vector<std::string>{
            grey + "Operatör masaya girdi.</color>", grey + "Deniz masaya girdi.</color>",
            grey + "Robot masadan ayrıldı.</color>", grey + "Operatör masadan ayrıldı.</color>"}));
}

TEST_F(IngameChatPanelTest, TableListSortsRowsAndOffersTheKickVoteToTheOwnerOnly) {
    auto enter = Get<connection::SmartFoxUserEnterRoomSignal>();
    auto zeynep = Person(50, "1050", "zeynep");
    auto cem = Person(51, "1051", "Çiğdem");
    auto admin = Person(52, "1052", "Yönetici", 3);
    auto watcher = Person(53, "1053", "Izleyen");
    // The seats run against the expected order, so a list sorted by seat would fail the check
    // below.
    Enter(table, zeynep, 2);
    Enter(table, cem, 3);
    Enter(table, admin, 4);
    Enter(table, watcher);
    // Only the watcher's arrival is signalled, yet the list must show all five people. The rows
    // therefore have to come from the room's users and cannot depend on one signal for each.
    enter->Dispatch(table, watcher, nullptr);
    ShowPanel();

    // Turns a container into names in row order, adding a mark where the kick button is showing,
    // so order and buttons are checked in one comparison.
    const auto names = [](const base::Handle<engine::RectTransform>& container) {
        std::vector<std::string> out;
        for (size_t i = 0; i < container->Object().ChildCount(); ++i)
            if (auto* row = container->Object().Child(i)->Find<IngameChatUserItemView>())
                out.push_back(row->UsernameText->GetText() +
                              (row->ActionButton->Object()->ActiveSelf() ? "+kick" : ""));
        return out;
    };
    // The user with privilege 3 comes first although the name begins with Y; the rest follow by
    // name. Comparing raw UTF-8 bytes would put Çiğdem after zeynep, since the first byte of Ç is
    // larger than z, so the order has to know the letters. Ben, the owner, gets no button on his
    // own row.
    EXPECT_EQ(names(panel->UserContainer),
              (std::vector<std::string>{"Yönetici+kick", "Ben", "Çiğdem+kick", "zeynep+kick"}));
    EXPECT_EQ(names(panel->SpectatorContainer), (std::vector<std::string>{"Izleyen+kick"}));

    Click(panel->TabSwitcherUserListButton);
    // Row 3 is zeynep in the order checked above. The check on kicked then shows that a row's
    // button acts on that row's user.
    auto* row = panel->UserContainer->Object().Child(3)->Find<IngameChatUserItemView>();
    Click(row->ActionButton);
    ASSERT_EQ(rooms->kicked.size(), 1u);
    EXPECT_EQ(rooms->kicked[0], zeynep);
}

TEST_F(IngameChatPanelTest, SystemMessageEndsTypingAndNothingOutlivesTheScreen) {
    ShowPanel();
    // This button covers the start of typing: it focuses the field and hides, and it comes back
    // when typing ends. Focus and button are therefore checked together.
    Click(panel->ActivateButton);
    ASSERT_TRUE(panel->ChatInputField->IsFocused());
    Get<framework::SystemMessageSignal>()->Dispatch("bakım");
    EXPECT_FALSE(panel->ChatInputField->IsFocused());
    EXPECT_TRUE(panel->ActivateButton->Object()->ActiveSelf());

    // From here on screen and panel point at destroyed objects, so the lines below use only the
    // table, the users and the signals.
    views->Destroy(*screen);
    loop.AdvanceFrames(1);
    // The drawer's listeners went with it: a late message and arrival find nothing to write into.
    PublicMessage(table, Person(80, "1080", "Geç"), "kimse yok");
    Get<connection::SmartFoxUserEnterRoomSignal>()->Dispatch(table, Person(81, "1081", "X"),
                                                             nullptr);
    // A count of zero shows directly that no listener was left behind, even one that would have
    // ignored the late message quietly.
    EXPECT_EQ(Get<connection::SmartFoxPublicMessageSignal>()->ListenerCount(), 0u);
}

// Taps through the input queue at the open drawer, as a player's finger goes: while typing, a tap
// beside the drawer (over the table shell's backdrop) only ends the typing and the drawer stays
// open; the next one closes it through the backdrop. Taps on the drawer itself still reach it.
TEST_F(IngameChatPanelTest, WhileTypingATapBesideTheDrawerEndsTypingAndKeepsItOpen) {
    // The queue, the event system and the driver belong to this test alone; the other tests press
    // buttons directly and need none of them.
    engine::InputQueue queue;
    engine::EventSystem events{scene};
    engine::UiTestDriver driver{loop, queue};
    events.Attach(loop, queue);
    ShowPanel();
    ASSERT_TRUE(screen->Overlay->Object()->ActiveSelf()) << "the backdrop is up";
    const auto drawer = panel->Object()->Rect().WorldBounds();
    // A point 100 units left of the drawer at half its height. The assertion after it makes sure
    // that the point is still on the screen.
    const engine::Vector2 beside{drawer.x - 100, drawer.y + drawer.height / 2};
    ASSERT_GT(beside.x, 0) << "there is room beside the drawer";
    // Unlike Click, this taps a position, so the press goes to whatever lies on top at the
    // element's centre.
    const auto tap = [&](const auto& element) {
        driver.TapAt(engine::UiTestDriver::CentreOf(*element->Object()));
    };

    tap(panel->ActivateButton);
    ASSERT_TRUE(panel->ChatInputField->IsFocused());
    Type("selam");
    tap(panel->SendButton);
    EXPECT_EQ(PublicSent().size(), 1u) << "the send button lies above the overlay";
    // Sending by tap leaves the field focused, which the next step needs: the tap beside the
    // drawer must find typing still going on.
    EXPECT_TRUE(panel->ChatInputField->IsFocused());

    driver.TapAt(beside);
    // The same wait that is enough for the drawer to close further down, so a close started by
    // this tap would show by now.
    Advance(0.6);
    EXPECT_FALSE(panel->ChatInputField->IsFocused());
    EXPECT_TRUE(panel->ActivateButton->Object()->ActiveSelf());
    EXPECT_TRUE(panel->Object()->ActiveSelf()) << "the drawer stays open";
    EXPECT_TRUE(screen->Overlay->Object()->ActiveSelf());

    driver.TapAt(beside);
    Advance(0.6);
    EXPECT_FALSE(panel->Object()->ActiveSelf()) << "not typing, the backdrop closes the drawer";
    EXPECT_FALSE(screen->Overlay->Object()->ActiveSelf());
    // The loop belongs to the fixture and outlives the queue and the event system, so they are
    // taken off it while they still exist.
    events.Detach();
}

TEST(IngameChatPanelSingleTest, QuickMessagesBeyondTheTableAreEmpty) {
    // The ten messages have indexes 0 to 9. Index 10 is the first one past the end and must give
    // an empty text instead of reading beyond the table.
    EXPECT_EQ(IngameChatPanelViewMediator::QuickMessage(6), "?");
    EXPECT_EQ(IngameChatPanelViewMediator::QuickMessage(10), "");
}

// The table is not opened in SetUp, so each test can first arrange what the drawer reads while
// mounting: the owner, the saved settings or the keyboard.
class IngameChatPanelAsGuestTest : public IngameChatPanelFixture {};

TEST_F(IngameChatPanelAsGuestTest, NoKickVoteAtSomeoneElsesTable) {
    OpenOwnTable(/*ownerSeat=*/2);
    auto owner = Person(60, "1060", "Sahip");
    Enter(table, owner, 2);
    Get<connection::SmartFoxUserEnterRoomSignal>()->Dispatch(table, owner, nullptr);
    // The rows include the signed-in user's own and the owner's; neither may offer the vote.
    for (size_t i = 0; i < panel->UserContainer->Object().ChildCount(); ++i) {
        auto* row = panel->UserContainer->Object().Child(i)->Find<IngameChatUserItemView>();
        EXPECT_FALSE(row->ActionButton->Object()->ActiveSelf()) << row->UsernameText->GetText();
        // The button is pressed although it is hidden, so that a press reaching it by another way
        // is also shown to send no vote.
        Click(row->ActionButton);
    }
    EXPECT_TRUE(rooms->kicked.empty());
}

TEST_F(IngameChatPanelAsGuestTest, HidingTheTableChatSavesItAndKeepsTheLines) {
    auto settings = SFSObject::NewInstance();
    // Here 0 means hidden and 1 shown, the reverse of the switch, which is on while the chat is
    // hidden. The test keeps the object it wraps, so values written through the helper can be read
    // from it directly.
    settings->PutInt("tableChat", 0);
    smartFox->settings = std::make_shared<connection::UserSettingsHelper>(settings);
    OpenOwnTable();
    // Hidden from the start, as the settings say; the switch's handler saved them once.
    EXPECT_TRUE(panel->HideChat->IsOn());
    EXPECT_TRUE(panel->TableHiddenText->Object()->ActiveSelf());
    EXPECT_FALSE(panel->GameChatScroller->Object()->ActiveSelf());
    EXPECT_EQ(smartFox->savedSettings, 1);

    // Hiding only switches off the display: a message that arrives meanwhile is still written, and
    // it is there once the chat is shown again.
    PublicMessage(table, Person(70, "1070", "Ece"), "gizliyken");
    panel->HideChat->SetIsOn(false);
    EXPECT_EQ(settings->GetInt("tableChat"), 1);
    EXPECT_EQ(smartFox->savedSettings, 2);
    EXPECT_FALSE(panel->TableHiddenText->Object()->ActiveSelf());
    EXPECT_EQ(Lines(panel->GameChatScroller), (std::vector<std::string>{"Ece: gizliyken"}));

    panel->HideChat->SetIsOn(true);
    EXPECT_EQ(settings->GetInt("tableChat"), 0);
    EXPECT_EQ(smartFox->savedSettings, 3);
}

TEST_F(IngameChatPanelAsGuestTest, TypingLiftsThePanelAboveTheKeyboard) {
    standins::TestKeyboardHeightSource keyboard;
    // The source is a static pointer to a local object, so it has to be set back to null before
    // this test returns.
    framework::KeyboardHelper::Source = &keyboard;
    OpenOwnTable();
    Click(screen->RoomChatButton);
    Advance(0.5);
    Click(panel->ActivateButton);
    EXPECT_TRUE(panel->ChatInputField->IsFocused());
    EXPECT_FALSE(panel->ActivateButton->Object()->ActiveSelf());
    keyboard.ratio = 0.4f;
    loop.AdvanceFrames(1);
    // The source gives a share of the height, not units: at 0.4 a panel 700 units high would be
    // lifted by 280. The messages and the input row must move by the same amount, or a gap or an
    // overlap would open between them.
    const float lift = panel->Object()->Rect().Height() * 0.4f;
    EXPECT_GT(lift, 0.f);
    EXPECT_FLOAT_EQ(panel->ChatPanelContainer->OffsetMin().y, lift);
    EXPECT_FLOAT_EQ(panel->ChatInputContainer->OffsetMin().y, lift);

    // Return sends, and typing goes on; a tap beside the panel ends it.
    Type("klavyeden");
    // Submitting acts as the Return key. The two frames leave room for the field to take the focus
    // again before it is checked.
    panel->ChatInputField->Submit();
    loop.AdvanceFrames(2);
    EXPECT_EQ(PublicSent().size(), 1u);
    EXPECT_TRUE(panel->ChatInputField->IsFocused());
    // The sibling directly before the panel is drawn right behind it and takes the taps that miss
    // the panel.
    auto* overlay = panel->Object()->Parent()->Child(size_t(panel->Object()->SiblingIndex() - 1));
    ASSERT_NE(overlay->Find<engine::Button>(), nullptr);
    overlay->Find<engine::Button>()->Press();
    EXPECT_FALSE(panel->ChatInputField->IsFocused());
    EXPECT_TRUE(panel->ActivateButton->Object()->ActiveSelf());
    // With the keyboard gone one frame has to bring the row back to the bottom, so the lift
    // follows the current height and does not add up.
    keyboard.ratio = 0.f;
    loop.AdvanceFrames(1);
    EXPECT_FLOAT_EQ(panel->ChatInputContainer->OffsetMin().y, 0.f);
    framework::KeyboardHelper::Source = nullptr;
}

}  // namespace
}  // namespace kolvar::chat::testing
