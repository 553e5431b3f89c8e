// The lag indicator and the bet-doubling panel over their layouts.
#include "platform/engine/Random.h"
#include "tests/table/panels/PanelFixture.h"

namespace kolvar::table::testing {
namespace {

// Checks two panels that react to signals at once but differ in how long they live. The lag
// indicator only redraws itself on every ping measurement. The doubling panel has a course to run:
// it is opened with or without a request, may be settled by a button, a state from the card game
// or its own timer, and then closes. Sent messages and played sounds are recorded by the fixture,
// which shows whether an ending took effect once.
class LagTest : public PanelFixture {};

TEST_F(LagTest, EachMeasurementShowsAtMostOneIconAndTheNumberOnceSlow) {
    auto* view = views->Get<LagView>(true);
    ASSERT_TRUE(view);
    loop.AdvanceFrames(1);
    ASSERT_EQ(view->Wireless.size(), 4u);
    // The cases sit on the borders: 299 shows nothing, 300 to 399 icon 3, 400 icon 2, 599 icon 1
    // and 600 upwards icon 0. An icon of -1 means none. The final 120 follows slow values, so it
    // proves that icon and number are cleared again.
    struct Case {
        std::int32_t lag;
        int icon;
        const char* text;
    } cases[] = {{0, -1, ""},     {299, -1, ""},     {300, 3, "300"},
                 {399, 3, "399"}, {400, 2, "400"},   {599, 1, "599"},
                 {600, 0, "600"}, {2500, 0, "2500"}, {120, -1, ""}};
    auto pingPong = Get<connection::SmartFoxPingPongSignal>();
    for (const auto& c : cases) {
        pingPong->Dispatch(c.lag, nullptr);
        // With an icon of -1 no k matches, so all four must be hidden.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(view->Wireless[k]->Object()->ActiveSelf(), k == c.icon) << c.lag << " " << k;
        EXPECT_EQ(view->Lag->GetText(), c.text) << c.lag;
    }
    pingPong->Dispatch(650, nullptr);
    Shoot("LagView");
    views->Destroy<LagView>();
    loop.AdvanceFrames(1);
    pingPong->Dispatch(450, nullptr);  // the mediator has stopped listening
}

class DoubleTest : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        engine::Random::SetShared(&random);
    }
    void TearDown() override {
        // The generator is a member of this fixture, so the shared pointer must not outlive it.
        engine::Random::SetShared(nullptr);
        PanelFixture::TearDown();
    }
    // What the table screen does on the card game's "open".
    DoubleView* OpenPanel(SFSObjectPtr request) {
        auto* view = views->Create<DoubleView>();
        // Set before the frame below, in which the mediator registers and reads it. A null request
        // gives the requester's waiting panel.
        if (view) view->Data = std::move(request);
        loop.AdvanceFrames(1);
        return view;
    }
    static SFSObjectPtr Request(std::int32_t totalBet, std::int32_t seconds) {
        auto data = SFSObject::NewInstance();
        data->PutUtfString("cmd", "request");
        data->PutUtfString("userId", "100008");
        data->PutInt("tb", totalBet);
        data->PutInt("dwt", seconds);
        return data;
    }
    // Chip copies in flight (the two sources stay in the panel).
    size_t ChipsFlying(DoubleView* view) {
        // The flying copies are siblings of the icon; rfind with position 0 tests whether a name
        // begins with the prefix, so numbered or suffixed copies count too.
        auto* parent = view->TQIcon->Parent();
        size_t n = 0;
        for (size_t i = 0; i < parent->ChildCount(); ++i) {
            const auto& name = parent->Child(i)->Name();
            if (name.rfind("TQTop", 0) == 0 || name.rfind("TQBottom", 0) == 0) ++n;
        }
        return n;
    }
    // Passes on the card game's state: in these tests 0 closes, 2 accepts and 3 cancels.
    void Settle(std::int32_t state) { Get<CreateDoubleSignal>()->Dispatch(state, nullptr); }

    engine::Random random{42};
};

TEST_F(DoubleTest, APressFollowedByTheServersAcceptPlaysOneChipFlight) {
    auto* view = OpenPanel(Request(400, 10));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->InfoText->GetText(),
              "Rakibin bahsi katlamak istiyor.\nKatla, bahis 400 TQ olsun.\nReddedersen düelloyu "
              "kaybetmiş olursun.");
    loop.Advance(0.5);
    Shoot("DoubleView-Decision");
    view->AcceptButton->onClick.Invoke();
    loop.AdvanceFrames(1);
    Settle(2);  // the server's accept reaches the same panel
    loop.AdvanceFrames(2);
    // Chips set off and land at different times, so the highest count over the frames is kept. A
    // second flight started by the server's accept would push it above 30 and play the reward
    // sound twice.
    size_t most = ChipsFlying(view);
    for (int frame = 0; frame < 30; ++frame) {
        loop.AdvanceFrames(1);
        most = std::max(most, ChipsFlying(view));
    }
    EXPECT_EQ(most, 30u) << "one flight of 15 steps, two chips each";
    EXPECT_EQ(Count("Reward"), 1u);
    EXPECT_EQ(Sent(), (std::vector<std::string>{R"($DTS {"cmd":"accept"} @Masa10)"}));
    loop.Advance(1.2);
    EXPECT_EQ(ChipsFlying(view), 0u);
    EXPECT_FLOAT_EQ(view->TQIcon->Rect().LocalScale().x, 1.0f);
    loop.Advance(0.5);
    EXPECT_TRUE(Open<DoubleView>().empty()) << "closed 2 s after the chips set off";
}

TEST_F(DoubleTest, HowEachPanelEnds) {
    // An accept without a press plays the reward and sends nothing. A decision bar of 0 s runs out
    // at once and sends a reject, whereas the requester's wait ends silently; its seconds value is
    // not used.
    struct Case {
        const char* what;
        bool decision;         // the opponent's panel (buttons, "reject" on its end)
        std::int32_t seconds;  // its bar
        int settle;            // the card game's state, -1 none
        double after;          // seconds until it must be gone
        std::vector<std::string> sent;
        size_t rewards;
    } cases[] = {
        {"cancelled at once", true, 10, 3, 0.1, {}, 0},
        {"accepted elsewhere", true, 10, 2, 2.1, {}, 1},
        {"decision time runs out", true, 0, -1, 0.5, {R"($DTS {"cmd":"reject"} @Masa10)"}, 0},
        {"requester's own wait", false, 0, -1, 20.5, {}, 0},
    };
    for (const auto& c : cases) {
        // Messages and sounds are cleared so that each case is judged on its own.
        smartFox->sent.clear();
        sounds.clear();
        auto* view = OpenPanel(c.decision ? Request(400, c.seconds) : nullptr);
        ASSERT_TRUE(view) << c.what;
        EXPECT_EQ(view->Buttons->ActiveSelf(), c.decision) << c.what;
        if (c.settle >= 0) Settle(c.settle);
        loop.Advance(c.after);
        EXPECT_TRUE(Open<DoubleView>().empty()) << c.what;
        EXPECT_EQ(Sent(), c.sent) << c.what;
        EXPECT_EQ(Count("Reward"), c.rewards) << c.what;
    }
}

TEST_F(DoubleTest, APanelDestroyedDuringItsFlightLeavesNothingBehind) {
    auto* view = OpenPanel(Request(400, 10));
    loop.Advance(0.4);
    Settle(2);
    loop.AdvanceFrames(3);
    Settle(0);  // the table screen destroys every doubling panel on "close"
    // The table screen is not part of this test, so its destroying is done by hand. The 3 s
    // afterwards outlast the close due 2 s after the accept.
    views->Destroy<DoubleView>();
    loop.Advance(3.0);  // the delayed close and the chips find no view
    EXPECT_TRUE(Open<DoubleView>().empty());
    (void)view;
}

TEST_F(DoubleTest, TheRequestersPanelKeepsItsLayoutText) {
    auto* view = OpenPanel(nullptr);
    ASSERT_TRUE(view);
    // Still within the requester's own wait, so the panel is open and must show the text it was
    // laid out with.
    loop.Advance(5.0);
    EXPECT_EQ(view->InfoText->GetText(), "Rakibinin cevabı bekleniyor...");
    Shoot("DoubleView-Waiting");
}

}  // namespace
}  // namespace kolvar::table::testing
