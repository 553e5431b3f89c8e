// The doubling panel opened by the table screen: the opponent's panel is given the offer it
// decides on (its mediator registers a frame after the card game's "open", too late to read it
// from that signal).

#include "table/DoubleViewMediator.h"
#include "table/TablePanelViews.h"
#include "tests/table/TableScreenFixture.h"

namespace kolvar::table::testing {
namespace {

// The doubling panel as the table screen opens it when the card game says "open".
class DoubleThroughTheScreenTest : public TableScreenFixture {
protected:
    void SetUp() override {
        RegisterTablePanelComponents();
        TableScreenFixture::SetUp();
    }
    void Bind(inject::InjectionBinder&, inject::MediationBinder& m) override {
        m.Bind<DoubleView, DoubleViewMediator>();
    }
};

TEST_F(DoubleThroughTheScreenTest, TheOpponentsPanelGetsTheOfferAndTheRequesterWaits) {
    auto table = MakeTable("T12", 2, 1500, 20, 0);
    SeatIn(table, 1, "me");
    ASSERT_TRUE(Open(table));
    struct Case {
        const char* who;
        bool offer;
    } cases[] = {{"the opponent decides", true}, {"the requester waits", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        auto request = SFSObject::NewInstance();
        request->PutUtfString("cmd", "request");
        request->PutUtfString("userId", "100008");
        request->PutInt("tb", 400);
        request->PutInt("dwt", 10);
        Get<CreateDoubleSignal>()->Dispatch(1, c.offer ? request : nullptr);
        loop.AdvanceFrames(2);
        auto* panel = views->GetOnly<DoubleView>();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->Data, c.offer ? request : nullptr);
        EXPECT_EQ(panel->Buttons->ActiveSelf(), c.offer);
        if (c.offer) {
            EXPECT_NE(panel->InfoText->GetText().find("400"), std::string::npos)
                << panel->InfoText->GetText();
        }
        Get<CreateDoubleSignal>()->Dispatch(0, nullptr);
        loop.AdvanceFrames(2);
        EXPECT_FALSE(views->GetOnly<DoubleView>()) << "closed on the card game's close";
    }
}

}  // namespace
}  // namespace kolvar::table::testing
