// Breaks ("$GP") and kick votes ("$KU") as the players of a table see them.
#include "tests/table/panels/PanelFixture.h"

namespace kolvar::table::testing {
namespace {

// Feeds server messages to the table's mediators and checks both what the local player, 100007,
// sees and what goes back to the server. A break message opens, restarts or closes the overlay,
// and only the player on break may end it by a button. A kick question becomes an alert, and the
// chosen button becomes a vote. The fixture's rooms object records outgoing pauses and votes, so
// an empty list proves that nothing was sent.
class BreakTest : public PanelFixture {
protected:
    // Builds the message the server sends for both the start and the end of a break; the end is
    // sent with a count of 0.
    void Pause(bool on, const std::string& user, std::int32_t seconds) {
        auto data = SFSObject::NewInstance();
        data->PutBool("isPause", on);
        data->PutUtfString("userName", user);
        data->PutInt("count", seconds);
        Respond("$GP", data);
    }
    // Gives "<closed>" when there is no overlay or no text, so a failed comparison reads clearly
    // instead of dereferencing null.
    std::string TimerText() {
        auto open = Open<BreakView>();
        return open.empty() || !open[0]->TimerText ? "<closed>" : open[0]->TimerText->GetText();
    }
};

TEST_F(BreakTest, OthersCountTheBreakDownAndCloseAtZero) {
    // The client must know the user, or the overlay would close again at once, as the
    // unknown-player test shows.
    Person(8, "100008", "Mehmet");
    std::vector<bool> heard;
    Get<PauseGameSignal>()->AddListener([&](bool paused) { heard.push_back(paused); });
    Pause(true, "100008", 30);
    ASSERT_EQ(Open<BreakView>().size(), 1u);
    loop.AdvanceFrames(1);
    EXPECT_EQ(TimerText(), "29");  // the largest whole number not above what remains
    auto* view = Open<BreakView>()[0];
    EXPECT_EQ(view->DetailsText->GetText(), "Mehmet\nMola Hakkını Kullanıyor...");
    EXPECT_FALSE(view->AbortButton->Object()->ActiveSelf());
    EXPECT_TRUE(view->TimerContainer->ActiveSelf());
    Shoot("BreakView");
    // One frame and 29.5 s have passed, so a little under 0.5 s remains: rounded down that is "0",
    // with the overlay still open. The further second then takes it past the end.
    loop.Advance(29.5);
    EXPECT_EQ(TimerText(), "0");
    loop.Advance(1.0);
    EXPECT_TRUE(Open<BreakView>().empty());
    // One entry only: the overlay closing on its own does not announce the end of the pause.
    EXPECT_EQ(heard, (std::vector<bool>{true}));
    EXPECT_TRUE(rooms->pauses.empty()) << "the countdown's end sends nothing";
}

TEST_F(BreakTest, ThePlayerOnBreakSeesNoCountdownAndEndsItOnce) {
    Pause(true, "100007", 30);
    auto open = Open<BreakView>();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(open[0]->AbortButton->Object()->ActiveSelf());
    EXPECT_EQ(open[0]->AbortButtonText->GetText(), "İptal");
    EXPECT_FALSE(open[0]->TimerContainer->ActiveSelf());
    // The button is copied out because the first press may destroy the view it would otherwise be
    // read from.
    auto abort = open[0]->AbortButton;
    abort->onClick.Invoke();
    if (abort) abort->onClick.Invoke();  // a second press, while the button still exists
    loop.AdvanceFrames(1);
    // The single false is the request to end the break; a second press must add neither a request
    // nor a click sound.
    EXPECT_EQ(rooms->pauses, (std::vector<bool>{false}));
    EXPECT_TRUE(Open<BreakView>().empty());
    EXPECT_EQ(Count("Click"), 1u);
}

TEST_F(BreakTest, ABreakOfAnUnknownPlayerKeepsTheFormerOneOrClosesAtOnce) {
    Pause(true, "100099", 20);  // nobody the client knows, no overlay open
    loop.AdvanceFrames(1);
    EXPECT_TRUE(Open<BreakView>().empty());

    Person(8, "100008", "Mehmet");
    Pause(true, "100008", 30);
    Pause(true, "100099", 10);  // the open overlay keeps Mehmet and restarts with 10 s
    auto open = Open<BreakView>();
    ASSERT_EQ(open.size(), 1u);
    loop.AdvanceFrames(1);
    EXPECT_EQ(TimerText(), "9");
    EXPECT_EQ(open[0]->DetailsText->GetText(), "Mehmet\nMola Hakkını Kullanıyor...");
    // The end message closes the overlay straight away, with no frame run in between.
    Pause(false, "100008", 0);
    EXPECT_TRUE(Open<BreakView>().empty());
}

TEST_F(BreakTest, AWatcherOrAClientWithoutATableIgnoresBreaks) {
    Person(8, "100008", "Mehmet");
    int heard = 0;
    Get<PauseGameSignal>()->AddListener([&](bool) { ++heard; });
    // Slot 0 makes the client a watcher while the table is still there. The second half restores
    // slot 1 and takes the table away, so each half tests one condition alone.
    Get<IIngameModel>()->SetSlot(0);
    Pause(true, "100008", 30);
    rooms->game = nullptr;
    Get<IIngameModel>()->SetSlot(1);
    Pause(true, "100008", 30);
    EXPECT_TRUE(Open<BreakView>().empty());
    EXPECT_EQ(heard, 0);
}

class KickTest : public PanelFixture {
protected:
    // Makes 100008 the owner: "slot1" names that user and "rosi" points at seat 1. The other
    // player's name carries markup on purpose, for the alert text test.
    void SetUp() override {
        PanelFixture::SetUp();
        Person(8, "100008", "Masa Sahibi");
        Person(9, "100009", "<b>Ali</b>");
        auto owner = SFSObject::NewInstance();
        owner->PutUtfString("userName", "100008");
        table->SetVariable(gameserver::Variable::Object("slot1", owner));
        table->SetVariable(gameserver::Variable::Int("rosi", 1));
        Get<framework::ShowAlertSignal>()->AddListener(
            [this](const framework::AlertVOPtr& vo) { alerts.push_back(vo); });
    }
    void Ask(const std::string& kicker, const std::string& kicked) {
        auto data = SFSObject::NewInstance();
        data->PutUtfString("kicker", kicker);
        data->PutUtfString("kicked", kicked);
        Respond("$KU", data);
    }
    std::vector<framework::AlertVOPtr> alerts;
};

TEST_F(KickTest, OnlyTheTableOwnersQuestionIsPutToTheVoter) {
    struct Case {
        const char* kicker;
        const char* kicked;
        bool asked;
    } cases[] = {
        {"100008", "100009", true},   // the owner asks
        {"100009", "100007", false},  // a seated player who does not own the table
        {"100007", "100009", false},  // the voter himself, not the owner
        {"100008", "", false},        // nobody to remove
        {"", "100009", false},
        {"100008", "100077", false},  // a player the client does not know
    };
    for (const auto& c : cases) {
        // Emptied on each pass so that the count belongs to this question alone.
        alerts.clear();
        Ask(c.kicker, c.kicked);
        EXPECT_EQ(alerts.size(), c.asked ? 1u : 0u) << c.kicker << " kicks " << c.kicked;
    }
    // Asking alone casts no vote; that takes an answer.
    EXPECT_TRUE(rooms->votes.empty());
}

TEST_F(KickTest, TheAnswerVotesForTheNamedPlayerAndNamesAreNeverMarkup) {
    Ask("100008", "100009");
    Ask("100008", "100007");  // a second question answers for its own player
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0]->Text,
              "Masa Sahibi (Masa Yöneticisi) <\u200Bb>Ali<\u200B/b> isimli oyuncuyu masadan atmak "
              "istiyor, "
              "onaylıyor musunuz?");
    // Pointer and size are checked before the buttons are indexed below.
    ASSERT_TRUE(alerts[0]->Buttons && alerts[0]->Buttons->size() == 2u);
    EXPECT_EQ((*alerts[0]->Buttons)[0].Text, "Hayır");
    EXPECT_EQ((*alerts[0]->Buttons)[1].Text, "Evet");
    // The argument is the button's index, 0 for no and 1 for yes. The alerts are answered in
    // reverse order, so each must remember its own player for the votes to come out right.
    alerts[1]->OnComplete(0);
    alerts[0]->OnComplete(1);
    EXPECT_EQ(rooms->votes, (std::vector<std::string>{"100007 no", "100009 yes"}));
}

TEST_F(KickTest, TheTableRowsPassTheirMessagesOn) {
    SFSObjectPtr level, vs, doubling;
    // Starts at -1 so that the 0 expected below can only come from the dispatched signal.
    std::int32_t vsKind = -1;
    Get<LevelChangedSignal>()->AddListener([&](const SFSObjectPtr& d) { level = d; });
    Get<VSSignal>()->AddListener([&](std::int32_t kind, const SFSObjectPtr& d) {
        vsKind = kind;
        vs = d;
    });
    Get<DoubleSignal>()->AddListener([&](const SFSObjectPtr& d) { doubling = d; });
    auto l = SFSObject::NewInstance();
    l->PutInt("l", 12);
    auto u = SFSObject::NewInstance();
    u->PutInt("time", 10);
    auto d = SFSObject::NewInstance();
    d->PutUtfString("cmd", "request");
    Respond("$LC", l);
    Respond("$UMWO", u);
    Respond("$DTS", d);
    // These compare pointers: the listeners must receive the very object the server message
    // carried, not a copy.
    EXPECT_EQ(level, l);
    EXPECT_EQ(vs, u);
    EXPECT_EQ(vsKind, 0) << "the card game orders it first";
    EXPECT_EQ(doubling, d);
}

}  // namespace
}  // namespace kolvar::table::testing
