#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "framework/Widgets.h"
#include "platform/engine/ui/RichText.h"
#include "platform/standins/KeyboardHeight.h"
#include "tests/chat/ChatPanelFixture.h"

namespace kolvar::chat::testing {
namespace {

TEST_F(ChatPanelFixture, OpensOnTheTabItsOpenerAskedForAndTellsTheServer) {
    struct Case {
        std::string userId;
        bool publicShown;
        std::string request;
    } cases[] = {{"", true, "$OCGC open=true userId="},
                 {"0", false, "$OCGC open=true userId="},
                 {"2002", false, "$OCGC open=true userId=2002"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userId);
        ASSERT_NE(Open(c.userId), nullptr);
        EXPECT_EQ(view->PublicChatPanel->ActiveSelf(), c.publicShown);
        EXPECT_EQ(view->PrivateChatPanel->ActiveSelf(), !c.publicShown);
        EXPECT_EQ(Sent(), std::vector<std::string>{c.request});
        EXPECT_EQ(IChatPanelHost::Current(), Mediator());
        // Setting the opener's id again on an open panel changes nothing.
        view->UserId = "";
        loop.Advance(1);
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(view->PublicChatPanel->ActiveSelf(), c.publicShown);
        views->Destroy(*view);
        loop.AdvanceFrames(1);
    }
}

TEST_F(ChatPanelFixture, ClosingSlidesOutTellsTheServerAndClearsTheSharedHandle) {
    ASSERT_NE(Open(), nullptr);
    Sent();
    ASSERT_TRUE(driver.Tap("Bootstrap/ChatPanelView/Container/CloseButton"));
    EXPECT_EQ(Sent(), std::vector<std::string>{"$OCGC open=false"});
    // A batch during the slide-out changes nothing.
    Receive(PublicBatch("bottom", {Message(9, "2002", "late")}));
    EXPECT_TRUE(view->PublicChatPanelScroll->chatItemList.empty());
    loop.Advance(0.6);
    EXPECT_FALSE(views->Has<ChatPanelView>());
    EXPECT_EQ(IChatPanelHost::Current(), nullptr);
    EXPECT_EQ(framework::SOManager::chatPanelViewMediator.Get(), nullptr);
}

TEST_F(ChatPanelFixture, PublicBatchesReplacePrependAndAppend) {
    ASSERT_NE(Open(), nullptr);
    auto& list = *view->PublicChatPanelScroll;
    Receive(PublicBatch("center", {Message(10, "2002", "a"), Message(11, "1007", "b")}));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(list.refreshPanel->ActiveSelf());

    // A "center" batch without messages leaves the list; one with messages replaces it.
    Receive(PublicBatch("center", {}));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b"}));
    Receive(PublicBatch("center", {Message(20, "2002", "c"), Message(21, "2002", "d")}));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"c", "d"}));

    // Older messages come newest first, so the batch's last ends up on top.
    Receive(PublicBatch(
        "top", {Message(19, "2002", "m1"), Message(18, "2002", "m2"), Message(17, "2002", "m3")}));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"m3", "m2", "m1", "c", "d"}));

    // Pushed messages go after the last; an empty text is skipped; markup is spaced out.
    Receive(PublicBatch("bottom", {Message(22, "2002", ""), Message(23, "2002", "<b>hi</b>")}));
    EXPECT_EQ(list.chatItemList.back().Message(), "<\u200Bb>hi<\u200B/b>");
    EXPECT_EQ(list.chatItemList.size(), 6u);

    Receive(PublicBatch("finish", {}));
    EXPECT_FALSE(list.refreshPanel->ActiveSelf());
}

TEST_F(ChatPanelFixture, ABatchWithNoPanelOpenIsDropped) {
    Receive(PublicBatch("center", {Message(1, "2002", "before")}));
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(view->PublicChatPanelScroll->chatItemList.empty());
}

TEST_F(ChatPanelFixture, AListKeepsItsNewestFiveHundredRecords) {
    ASSERT_NE(Open(), nullptr);
    auto& list = *view->PublicChatPanelScroll;
    std::vector<SFSObjectPtr> batch;
    for (int i = 1; i <= 510; ++i) batch.push_back(Message(i, "2002", "m" + std::to_string(i)));
    Receive(PublicBatch("bottom", batch));
    ASSERT_EQ(list.chatItemList.size(), ChatPanelScroll::kMaxRecords);
    EXPECT_EQ(list.chatItemList.front().Id, 11);
    EXPECT_EQ(list.chatItemList.back().Id, 510);
    EXPECT_EQ(list.List()->Count(), 500);
    // An older record has no place in a full list.
    Receive(PublicBatch("top", {Message(5, "2002", "old")}));
    EXPECT_EQ(list.chatItemList.front().Id, 11);

    // New conversations go on top; the oldest rows leave, and with them their partners.
    view->PrivateButton->Press();
    std::vector<SFSObjectPtr> users;
    for (int i = 0; i < 510; ++i) users.push_back(Conversation(std::to_string(3000 + i), 0));
    Receive(PrivateBatch(users));
    auto& convs = *view->UserPanelScroll;
    ASSERT_EQ(convs.chatUserList.size(), ChatPanelUserScroll::kMaxRecords);
    EXPECT_EQ(convs.List()->Count(), 500);
    EXPECT_EQ(convs.getFirstUserId(), "3509");
    EXPECT_EQ(convs.Find("3009"), nullptr);
    ASSERT_NE(convs.Find("3010"), nullptr);
    EXPECT_EQ(convs.Find("3010")->UserId, "3010");
}

TEST_F(ChatPanelFixture, PullingAsksForOlderMessagesOnlyWhenItMay) {
    ASSERT_NE(Open("0"), nullptr);
    auto& priv = *view->PrivateChatPanelScroll;
    // Nothing to pull on an empty list.
    priv.OnPullReleased(1);
    loop.Advance(1);
    Sent();
    Receive(PrivateBatch({Conversation("2002", 0)}));
    EXPECT_EQ(Sent(), std::vector<std::string>{"$SPC userId=2002"});
    Receive(PrivateBatch({ConversationBatch("center", "2002", {Message(40, "2002", "x")})}));
    EXPECT_EQ(priv.receiverId, "2002");

    // One request while one is pending; the next private batch releases the lock.
    priv.OnPullReleased(1);
    priv.OnPullReleased(1);
    loop.Advance(0.6);
    EXPECT_EQ(Sent(), std::vector<std::string>{"$SPC userId=2002 id=40"});
    priv.OnPullReleased(1);
    loop.Advance(0.6);
    EXPECT_TRUE(Sent().empty());
    Receive(PrivateBatch({ConversationBatch("finish", "2002", {})}));
    priv.OnPullReleased(1);
    loop.Advance(0.6);
    EXPECT_EQ(Sent(), std::vector<std::string>{"$SPC userId=2002 id=40"});

    // The public list asks every time it is pulled.
    view->PublicButton->Press();
    Receive(PublicBatch("center", {Message(70, "2002", "p")}));
    Sent();
    view->PublicChatPanelScroll->OnPullReleased(1);
    view->PublicChatPanelScroll->OnPullReleased(1);
    loop.Advance(0.6);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"$GCM id=70", "$GCM id=70"}));
}

TEST_F(ChatPanelFixture, PullingTheListDownInTheWindowAsksForOlderMessages) {
    OpenOnThreePublicMessages();
    if (HasFatalFailure()) return;
    auto* scroll = view->PublicChatPanelScroll->Object();
    auto centre = engine::UiTestDriver::CentreOf(*scroll);
    // Screen y grows upwards: the pointer moves down the screen.
    driver.DragBetween(centre, {centre.x, centre.y - 300}, 10);
    loop.Advance(0.6);
    EXPECT_EQ(Sent(), std::vector<std::string>{"$GCM id=101"});
}

// The pull indicator and the refresh bar sit in the gap that a pull opens above the first row and
// move with it: shown during the pull, clear of the top row's name, and out of the view once the
// list springs back while the older messages are on their way.
TEST_F(ChatPanelFixture, ThePullIndicatorShowsInTheGapAboveTheFirstRow) {
    OpenOnThreePublicMessages();
    if (HasFatalFailure()) return;
    auto& pub = *view->PublicChatPanelScroll;
    auto* scroll = pub.Object();
    // The list's own pull indicator, wherever the layout puts it under the list.
    const std::function<engine::SceneObject*(engine::SceneObject&)> named =
        [&](engine::SceneObject& o) -> engine::SceneObject* {
        if (o.Name() == "PullIndicator") return &o;
        for (size_t i = 0; i < o.ChildCount(); ++i)
            if (auto* found = named(*o.Child(i))) return found;
        return nullptr;
    };
    auto* indicator = named(*scroll);
    ASSERT_NE(indicator, nullptr);
    ASSERT_TRUE(pub.refreshPanel->ActiveSelf());
    const auto top = [](const engine::SceneObject& o) {
        const auto r = o.Rect().WorldBounds();
        return r.y + r.height;
    };
    const auto bottom = [](const engine::SceneObject& o) { return o.Rect().WorldBounds().y; };
    const float viewTop = top(*scroll);
    auto firstRow = [&] { return pub.List()->ShownRows().at(0)->Object(); };
    // At rest both lie above the view, where the list's mask leaves them out.
    EXPECT_GE(bottom(*pub.refreshPanel), viewTop);

    const auto centre = engine::UiTestDriver::CentreOf(*scroll);
    queue.Push(engine::InputEvent::Down(centre.x, centre.y));
    loop.AdvanceFrames(1);
    for (int i = 1; i <= 10; ++i) {
        queue.Push(engine::InputEvent::Move(centre.x, centre.y - 30.f * float(i)));
        loop.AdvanceFrames(1);
    }
    ASSERT_TRUE(indicator->ActiveSelf());
    const float rowTop = top(*firstRow());
    ASSERT_LT(rowTop, viewTop - 80) << "the list is pulled down";
    for (const auto* shown : {indicator, pub.refreshPanel.Get()}) {
        EXPECT_GE(bottom(*shown), rowTop - 0.5f) << shown->Name() << " lies over the first row";
        EXPECT_LE(top(*shown), viewTop + 0.5f) << shown->Name() << " is cut off by the view";
    }

    queue.Push(engine::InputEvent::Up(centre.x, centre.y - 300.f));
    loop.Advance(0.3);
    ASSERT_TRUE(indicator->ActiveSelf()) << "shown until the older messages arrive";
    EXPECT_GE(bottom(*indicator), viewTop - 0.5f) << "left over the top row after the release";
    loop.Advance(0.3);
    EXPECT_EQ(Sent(), std::vector<std::string>{"$GCM id=101"});
}

// A sender's picture sits inside its frame on either side of the list, public and private: the
// frame covers a square photo's edges instead of the photo sticking out below it.
TEST_F(ChatPanelFixture, ARowsPictureSitsInsideItsFrameOnBothSides) {
    ASSERT_NE(Open(), nullptr);
    const auto framed = [this](ChatPanelScroll& list) {
        loop.Advance(1);
        const auto rows = list.List()->ShownRows();
        ASSERT_EQ(rows.size(), 2u);
        for (auto* row : rows) {
            const auto picture = row->Object()->FindChild("IconRawImage")->Rect().WorldBounds();
            const auto frame = row->Object()->FindChild("IconRawBorder")->Rect().WorldBounds();
            SCOPED_TRACE(list.Object()->Name() + " row " + std::to_string(row->Index()));
            EXPECT_NEAR(picture.x + picture.width / 2, frame.x + frame.width / 2, 1.5f);
            EXPECT_NEAR(picture.y + picture.height / 2, frame.y + frame.height / 2, 1.5f);
            EXPECT_LT(picture.width, frame.width - 8)
                << "the frame's inner edge covers the photo's";
        }
    };
    Receive(PublicBatch("center", {Message(1, "2002", "solda"), Message(2, "1007", "sağda")}));
    framed(*view->PublicChatPanelScroll);
    view->PrivateButton->Press();
    Receive(PrivateBatch({ConversationBatch(
        "center", "2004", {Message(3, "2004", "solda"), Message(4, "1007", "sağda")})}));
    framed(*view->PrivateChatPanelScroll);
}

// The wheel drives the list as a drag does: turned back from the end it stops new messages from
// moving the list and shows the go-to-end button, turned down to the end it hides it again, and
// turned up to the top it asks for older messages once each time the list arrives there (a
// private list while an older-messages request is pending asks nothing).
TEST_F(ChatPanelFixture, TheWheelPullsAtTheTopAndDrivesTheGoToEndRule) {
    ASSERT_NE(Open(), nullptr);
    std::vector<SFSObjectPtr> batch;
    for (int i = 1; i <= 40; ++i) batch.push_back(Message(i, "2002", "mesaj " + std::to_string(i)));
    Receive(PublicBatch("center", batch));
    loop.Advance(1);
    Sent();
    auto& pub = *view->PublicChatPanelScroll;
    auto* scroll = pub.Object()->Find<engine::ScrollRect>();
    const auto centre = engine::UiTestDriver::CentreOf(*pub.Object());
    driver.WheelAt(centre, {0, 3});  // back from the end
    loop.AdvanceFrames(2);
    EXPECT_FALSE(pub.sendBottomActive);
    EXPECT_TRUE(view->PublicGoBottomButton->Object()->ActiveSelf());
    const float reading = scroll->VerticalContentOffset();
    Receive(PublicBatch("bottom", {Message(41, "2003", "yeni")}));
    loop.Advance(1);
    EXPECT_FLOAT_EQ(scroll->VerticalContentOffset(), reading);
    driver.WheelAt(centre, {0, -1000});  // down to the end
    loop.AdvanceFrames(2);
    EXPECT_TRUE(pub.sendBottomActive);
    EXPECT_FALSE(view->PublicGoBottomButton->Object()->ActiveSelf());

    driver.WheelAt(centre, {0, 1000});  // up to the top
    driver.WheelAt(centre, {0, 1});     // still there: no second pull
    loop.Advance(0.6);
    EXPECT_EQ(Sent(), std::vector<std::string>{"$GCM id=1"});
    driver.WheelAt(centre, {0, -2});
    driver.WheelAt(centre, {0, 2});  // back at the top again
    loop.Advance(0.6);
    EXPECT_EQ(Sent(), std::vector<std::string>{"$GCM id=1"});

    view->PrivateButton->Press();
    loop.Advance(1);
    Receive(PrivateBatch({Conversation("2002", 0)}));
    batch.clear();
    for (int i = 1; i <= 40; ++i) batch.push_back(Message(100 + i, "2002", "özel"));
    Receive(PrivateBatch({ConversationBatch("center", "2002", batch)}));
    loop.Advance(1);
    Sent();
    const auto privateCentre =
        engine::UiTestDriver::CentreOf(*view->PrivateChatPanelScroll->Object());
    driver.WheelAt(privateCentre, {0, 1000});
    loop.Advance(0.6);
    EXPECT_EQ(Sent(), std::vector<std::string>{"$SPC userId=2002 id=101"});
    driver.WheelAt(privateCentre, {0, -2});
    driver.WheelAt(privateCentre, {0, 2});  // the request is still pending
    loop.Advance(0.6);
    EXPECT_TRUE(Sent().empty());
}

std::string LongText() {
    std::string text;
    for (int i = 0; i < 30; ++i) text += "uzun bir mesaj ";
    return text;
}

TEST_F(ChatPanelFixture, AReusedRowKeepsNoOldSideOrBadge) {
    ASSERT_NE(Open(), nullptr);
    auto& list = *view->PublicChatPanelScroll;
    // Own and other messages mixed, some long enough to wrap, scrolled through.
    std::vector<SFSObjectPtr> batch;
    for (int i = 1; i <= 60; ++i)
        batch.push_back(Message(i, i % 3 == 0 ? "1007" : "2002", i % 4 == 0 ? LongText() : "short",
                                i % 5 == 0));
    Receive(PublicBatch("center", batch));
    auto check = [&] {
        for (auto* row : list.List()->ShownRows()) {
            const auto& m = list.chatItemList[size_t(row->Index())];
            bool own = m.UserId == "1007";
            auto* complaint = row->Object()->FindChild("TitlePanel/Button");
            auto* bubble = row->Object()->FindChild("TitlePanel/Background")->Find<engine::Image>();
            auto* border = row->Object()->FindChild("IconRawBorder")->Find<engine::Image>();
            EXPECT_EQ(complaint->ActiveSelf(), !own) << row->Index();
            EXPECT_EQ(bubble->SpriteName(),
                      own ? "ChatPanelItemBackgroundRight" : "ChatPanelItemBackground");
            EXPECT_EQ(border->SpriteName(),
                      m.IsVip ? "ChatPanelProfileBorderVip" : "ChatPanelProfileBorder");
            EXPECT_EQ(
                row->Object()->FindChild("TitlePanel/MessageText")->Find<engine::Text>()->GetText(),
                m.Message());
        }
    };
    for (int index : {59, 30, 7, 0, 44}) {
        list.List()->ScrollTo(index);
        loop.AdvanceFrames(2);
        check();
    }
    // Wrapped texts make taller rows.
    EXPECT_GT(list.List()->RowHeight(3), list.List()->RowHeight(0));

    // Conversation rows: badges and presence follow the record the row shows now.
    view->PrivateButton->Press();
    std::vector<SFSObjectPtr> users;
    for (int i = 0; i < 40; ++i)
        users.push_back(Conversation(std::to_string(3000 + i), i % 2 ? i : 0, i % 3 == 0));
    Receive(PrivateBatch(users));
    auto& convs = *view->UserPanelScroll;
    for (int index : {39, 12, 0, 25}) {
        convs.List()->ScrollTo(index);
        loop.AdvanceFrames(2);
        for (auto* row : convs.List()->ShownRows()) {
            const auto& m = convs.chatUserList[size_t(row->Index())];
            EXPECT_EQ(row->Object()->FindChild("Badge")->ActiveSelf(), m.UnreadCount != 0);
            EXPECT_EQ(row->Object()->FindChild("Online")->ActiveSelf(), m.IsOnline);
        }
    }
}

TEST_F(ChatPanelFixture, ConversationBatchesOpenTheirConversationAndUpdateRows) {
    ASSERT_NE(Open("0"), nullptr);
    Sent();
    // New conversations go on top; the first batch with rows opens the first one.
    Receive(PrivateBatch({Conversation("2002", 3), Conversation("2003", 1)}));
    auto& users = *view->UserPanelScroll;
    ASSERT_EQ(users.chatUserList.size(), 2u);
    EXPECT_EQ(users.getFirstUserId(), "2003");
    EXPECT_EQ(Sent(), std::vector<std::string>{"$SPC userId=2003"});
    EXPECT_EQ(users.Find("2003")->UnreadCount, 0);
    EXPECT_TRUE(users.Find("2003")->IsSelected);

    // A known partner's entry changes presence, VIP mark, time and count only; an unknown one with
    // add false makes no row.
    auto update = Conversation("2002", 7, false);
    update->PutUtfString("screenName", "renamed");
    users.addUser(*update, true, false);
    users.addUser(*Conversation("9999", 1), true, false);
    EXPECT_EQ(users.Find("2002")->UnreadCount, 7);
    EXPECT_FALSE(users.Find("2002")->IsOnline);
    EXPECT_EQ(users.Find("2002")->ScreenName, "user2002");
    EXPECT_EQ(users.Find("9999"), nullptr);

    // The server's "center" batch opens the conversation; messages of another partner only touch
    // that partner's row.
    auto& priv = *view->PrivateChatPanelScroll;
    Receive(PrivateBatch({ConversationBatch("center", "2003", {Message(1, "2003", "hello")})}));
    EXPECT_EQ(priv.receiverId, "2003");
    EXPECT_EQ(Texts(priv), std::vector<std::string>{"hello"});
    Receive(PrivateBatch({ConversationBatch("bottom", "2002", {Message(2, "2002", "elsewhere")}),
                          ConversationBatch("bottom", "4004", {Message(3, "4004", "")})}));
    EXPECT_EQ(Texts(priv), std::vector<std::string>{"hello"});
    EXPECT_EQ(users.Find("4004"), nullptr);
}

TEST_F(ChatPanelFixture, ClosingAConversationRowDeletesItAndOpensTheNext) {
    ASSERT_NE(Open("0"), nullptr);
    Receive(PrivateBatch({Conversation("2002", 0), Conversation("2003", 0)}));
    Sent();
    auto& users = *view->UserPanelScroll;
    auto rows = users.List()->ShownRows();
    ASSERT_EQ(rows.size(), 2u);
    rows[0]->Object()->FindChild("CloseButton")->Find<engine::Button>()->Press();
    EXPECT_EQ(Sent(), (std::vector<std::string>{"$SPC userId=2002", "$DPM userId=2003",
                                                "$SPC userId=2002"}));
    users.List()
        ->ShownRows()[0]
        ->Object()
        ->FindChild("CloseButton")
        ->Find<engine::Button>()
        ->Press();
    EXPECT_EQ(Sent(), std::vector<std::string>{"$DPM userId=2002"});
    EXPECT_TRUE(users.chatUserList.empty());
}

TEST_F(ChatPanelFixture, SendsKeepTheirIntervalsAndAddLocalCopies) {
    ASSERT_NE(Open(), nullptr);
    Sent();
    auto* field = view->PublicChatInputField.Get();
    auto& list = *view->PublicChatPanelScroll;
    field->SetTextWithoutNotify("first");
    view->PublicSendButton->Press();
    EXPECT_EQ(Sent(), std::vector<std::string>{"$GCM m=first"});
    ASSERT_EQ(list.chatItemList.size(), 1u);
    EXPECT_EQ(list.chatItemList[0].Id, 0);
    EXPECT_EQ(list.chatItemList[0].UserId, "1007");

    // Within 1.5 s: nothing, the text stays.
    loop.Advance(1.0);
    field->SetTextWithoutNotify("second");
    view->PublicSendButton->Press();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(field->GetText(), "second");
    loop.Advance(0.6);
    view->PublicSendButton->Press();
    EXPECT_EQ(Sent(), std::vector<std::string>{"$GCM m=second"});

    // An empty text raises the alert and does not start the interval.
    loop.Advance(2);
    view->PublicSendButton->Press();
    EXPECT_TRUE(Sent().empty());
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->Text, "Mesaj alanını boş bıraktınız.");
    field->SetTextWithoutNotify("third");
    view->PublicSendButton->Press();
    EXPECT_EQ(Sent(), std::vector<std::string>{"$GCM m=third"});

    // Offline nothing leaves and nothing pretends it did: no copy, the text stays.
    smartFox->connected = false;
    loop.Advance(2);
    field->SetTextWithoutNotify("lost");
    view->PublicSendButton->Press();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(field->GetText(), "lost");
    EXPECT_EQ(list.chatItemList.size(), 3u);
}

TEST_F(ChatPanelFixture, TypingInTheWindowKeepsTheInputRowOnThePanelAndReturnSendsEachLine) {
    ASSERT_NE(Open(), nullptr);
    Sent();
    const engine::Rect panel = view->Object()->Rect().WorldBounds();
    auto onPanel = [&](const engine::SceneObject& o) {
        const engine::Rect r = o.Rect().WorldBounds();
        return r.Min().y >= panel.Min().y && r.Max().y <= panel.Max().y && r.height > 0;
    };
    // No keyboard is measured here, as on the desktop.
    driver.TapAt(engine::UiTestDriver::CentreOf(*view->PublicActivateButton->Object()));
    EXPECT_TRUE(onPanel(*view->PublicChatInputField->Object()));
    EXPECT_TRUE(onPanel(*view->PublicSendButton->Object()));
    for (const char* line : {"bir", "iki"}) {
        queue.Push(engine::InputEvent::Typed(line));
        driver.RunFrames(1);
        driver.PressKey(engine::Key::Return);
        loop.Advance(2);  // past the send interval
        EXPECT_TRUE(onPanel(*view->PublicChatInputField->Object())) << line;
    }
    EXPECT_EQ(Sent(), (std::vector<std::string>{"$GCM m=bir", "$GCM m=iki"}));
}

TEST_F(ChatPanelFixture, StaffCommandsStartWithAHash) {
    struct Case {
        std::int16_t privilege;
        std::string text, sent;
    } cases[] = {{3, "#temizle", "$GCC cmd=#temizle"},
                 {3, "bugün #1 masa", "$GCM m=bugün #1 masa"},
                 {1, "#temizle", "$GCM m=#temizle"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        smartFox->me->SetPrivilegeId(c.privilege);
        ASSERT_NE(Open(), nullptr);
        Sent();
        view->PublicChatInputField->SetTextWithoutNotify(c.text);
        view->PublicSendButton->Press();
        EXPECT_EQ(Sent(), std::vector<std::string>{c.sent});
        views->Destroy(*view);
        loop.AdvanceFrames(1);
    }
}

TEST_F(ChatPanelFixture, PrivateSendsBuzzesBlocksAndComplaints) {
    ASSERT_NE(Open("0"), nullptr);
    // No conversation: the send button does nothing at all.
    view->PrivateChatInputField->SetTextWithoutNotify("hi");
    int before = sounds;
    view->PrivateSendButton->Press();
    EXPECT_EQ(sounds, before);
    view->ComplaintButton->Press();
    EXPECT_EQ(neighbours->reports, std::vector<std::string>{""});

    Receive(PrivateBatch({Conversation("2002", 0)}));
    Receive(PrivateBatch({ConversationBatch("center", "2002", {Message(1, "2002", "x")})}));
    Sent();
    view->PrivateChatInputField->SetTextWithoutNotify("hi");
    view->PrivateSendButton->Press();
    EXPECT_EQ(Sent(), std::vector<std::string>{"$PCM m=hi receiverId=2002"});
    // A buzz right after a message goes; a second within 5 s raises its alert.
    view->VibrationButton->Press();
    EXPECT_EQ(Sent(), std::vector<std::string>{"$PCM m=Titreşim! receiverId=2002 v=true"});
    loop.Advance(4.9);
    view->VibrationButton->Press();
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(alerts.back()->Text, "Bu kadar sık titreşim gönderemezsiniz!");
    EXPECT_EQ(Texts(*view->PrivateChatPanelScroll),
              (std::vector<std::string>{"x", "hi", "Titreşim!"}));

    // Blocking asks first; the label follows the server's report only.
    view->UserBlockUnBlockButton->Press();
    ASSERT_TRUE(alerts.back()->Buttons);
    EXPECT_EQ(alerts.back()->Text, "user2002 isimli kişiyi engellemek istediğinize emin misiniz?");
    (*alerts.back()->Buttons)[0].OnClicked();
    EXPECT_EQ(neighbours->blocks, std::vector<std::string>{"2002 add"});
    EXPECT_FALSE(Mediator()->PrivateUserIsBlocked);
    context->Injection().Get<UserBlockedSignal>()->Dispatch("2002", 1);
    EXPECT_TRUE(Mediator()->PrivateUserIsBlocked);

    // The message complaint preselects the first type and sends it as 1.
    Mediator()->openComplaint(1, false);
    EXPECT_TRUE(view->MessageComplaint->ActiveSelf());
    EXPECT_TRUE(view->MessageComplaintTypeCheck[0]->ActiveSelf());
    EXPECT_FALSE(view->MessageComplaintTypeCheck[1]->ActiveSelf());
    view->MessageComplaintSendButton->Press();
    EXPECT_EQ(Sent(), std::vector<std::string>{"$SCC mid=1 t=1 p=false"});

    // Back on the public tab the conversation is forgotten: a complaint names user "0".
    view->PublicButton->Press();
    view->ComplaintButton->Press();
    EXPECT_EQ(neighbours->reports.back(), "0");
}

TEST_F(ChatPanelFixture, TheStaffButtonsAskFirstAndSendTheirCommand) {
    struct Case {
        const char* button;
        std::string text, sent;
    } cases[] = {{"clear", "Sohbeti temizlemek istediğinize emin misiniz?", "$GCC cmd=#temizle"},
                 {"close", "Sohbeti kapatmak istediğinize emin misiniz?", "$GCC cmd=#kapat"},
                 {"open", "Sohbeti açmak istediğinize emin misiniz?", "$GCC cmd=#ac"}};
    // The gate only shows the buttons: an ordinary user sees none.
    smartFox->me->SetPrivilegeId(1);
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(view->ActionButton->Object()->ActiveSelf());
    views->Destroy(*view);
    loop.AdvanceFrames(1);

    smartFox->me->SetPrivilegeId(3);
    ASSERT_NE(Open(), nullptr);
    Sent();
    ASSERT_TRUE(view->ActionButton->Object()->ActiveSelf());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        view->ActionButton->Press();
        ASSERT_TRUE(view->ActionButtonsContainer->ActiveSelf());
        const std::string button = c.button;
        (button == "clear"   ? view->ChatClearButton
         : button == "close" ? view->ChatCloseButton
                             : view->ChatOpenButton)
            ->Press();
        ASSERT_FALSE(alerts.empty());
        const auto alert = alerts.back();
        EXPECT_EQ(alert->Text, c.text);
        ASSERT_TRUE(alert->Buttons);
        EXPECT_TRUE(Sent().empty()) << "nothing before the answer";
        for (const auto& b : *alert->Buttons)
            if (b.Text == "Hayır" && b.OnClicked) b.OnClicked();
        EXPECT_TRUE(Sent().empty());
        for (const auto& b : *alert->Buttons)
            if (b.Text == "Evet" && b.OnClicked) b.OnClicked();
        EXPECT_EQ(Sent(), std::vector<std::string>{c.sent});
        EXPECT_FALSE(view->ActionButtonsContainer->ActiveSelf());
    }
}

// A row's picture opens its sender's profile card; partners' names show as typed in rows and in
// the block question (a "{0}" in a name is not a place for another value).
TEST_F(ChatPanelFixture, RowsOpenTheSendersProfileAndShowNamesAsTyped) {
    ASSERT_NE(Open(), nullptr);
    Receive(PublicBatch("center", {Message(5, "2002", "merhaba")}));
    loop.AdvanceFrames(2);
    auto rows = view->PublicChatPanelScroll->List()->ShownRows();
    ASSERT_EQ(rows.size(), 1u);
    rows[0]->Object()->FindChild("IconRawImage")->Find<engine::Button>()->Press();
    EXPECT_EQ(neighbours->profiles, std::vector<std::string>{"2002"});

    view->PrivateButton->Press();
    auto partner = Conversation("2003", 1);
    partner->PutUtfString("screenName", "<b>Ali{0}</b>");
    Receive(PrivateBatch({partner}));
    auto center = ConversationBatch("center", "2003", {Message(6, "2003", "selam")});
    center->PutUtfString("screenName", "<b>Ali{0}</b>");
    Receive(PrivateBatch({center}));
    loop.AdvanceFrames(2);
    auto convs = view->UserPanelScroll->List()->ShownRows();
    ASSERT_EQ(convs.size(), 1u);
    EXPECT_EQ(convs[0]->Object()->FindChild("ScreenNameText")->Find<engine::Text>()->GetText(),
              engine::EscapeRichText("<b>Ali{0}</b>"));
    view->UserBlockUnBlockButton->Press();
    ASSERT_FALSE(alerts.empty());
    EXPECT_NE(alerts.back()->Text.find("Ali{0}"), std::string::npos) << alerts.back()->Text;
}

// After the user drags away from the end, new messages leave the list where it is and the
// go-to-end button shows; tapping it takes the list to its end and hides it.
TEST_F(ChatPanelFixture, TheGoToEndButtonFollowsTheDragAway) {
    ASSERT_NE(Open(), nullptr);
    auto& list = *view->PublicChatPanelScroll;
    std::vector<SFSObjectPtr> batch;
    for (int i = 1; i <= 40; ++i) batch.push_back(Message(i, "2002", "m" + std::to_string(i)));
    Receive(PublicBatch("center", batch));
    loop.Advance(1);
    auto lastShown = [&] {
        int last = -1;
        for (auto* row : list.List()->ShownRows()) last = std::max(last, row->Index());
        return last;
    };
    ASSERT_EQ(lastShown(), 39);
    EXPECT_FALSE(view->PublicGoBottomButton->Object()->ActiveSelf());

    auto centre = engine::UiTestDriver::CentreOf(*list.Object());
    driver.DragBetween(centre, {centre.x, centre.y - 400}, 10);
    loop.Advance(4);  // the fling's inertia dies down
    const int away = lastShown();
    ASSERT_LT(away, 39);
    EXPECT_TRUE(view->PublicGoBottomButton->Object()->ActiveSelf());
    Receive(PublicBatch("bottom", {Message(41, "2002", "new")}));
    loop.Advance(1);
    EXPECT_EQ(lastShown(), away) << "a new message does not pull the reader away";

    view->PublicGoBottomButton->Press();
    loop.Advance(0.6);
    EXPECT_EQ(lastShown(), 40);
    EXPECT_FALSE(view->PublicGoBottomButton->Object()->ActiveSelf());
}

// The soft keyboard lifts both tabs' lists and input rows by its share of the panel's height (the
// private ones keep their left edge beside the conversation list); ending the typing lays the
// panel out again at the next frame.
TEST_F(ChatPanelFixture, TheKeyboardLiftsBothTabsAndEndingTheTypingLaysThemOutAgain) {
    standins::TestKeyboardHeightSource keyboard;
    framework::KeyboardHelper::Source = &keyboard;
    ASSERT_NE(Open(), nullptr);
    view->PublicActivateButton->Press();
    keyboard.ratio = 0.4f;
    loop.AdvanceFrames(1);
    const float lift = view->Object()->Rect().Height() * 0.4f;
    ASSERT_GT(lift, 0.f);
    EXPECT_EQ(view->PublicChatPanelContainer->OffsetMin(), (engine::Vector2{0, lift}));
    EXPECT_EQ(view->PublicChatInputContainer->OffsetMin(), (engine::Vector2{0, 30 + lift}));
    EXPECT_EQ(view->PrivateChatPanelContainer->OffsetMin(), (engine::Vector2{382, lift}));
    EXPECT_EQ(view->PrivateChatInputContainer->OffsetMin(), (engine::Vector2{382, 30 + lift}));

    view->Overlay->Press();
    keyboard.ratio = 0.f;
    loop.AdvanceFrames(1);
    EXPECT_EQ(view->PublicChatInputContainer->OffsetMin(), (engine::Vector2{0, 30}));
    EXPECT_EQ(view->PrivateChatPanelContainer->OffsetMin(), (engine::Vector2{382, 0}));
    EXPECT_TRUE(view->PublicActivateButton->Object()->ActiveSelf());
    EXPECT_FALSE(view->Overlay->Object()->ActiveSelf());
    framework::KeyboardHelper::Source = nullptr;
}

}  // namespace
}  // namespace kolvar::chat::testing
