/*
 * Drives the scoreboard in both directions, from its prepare signal to the "$GST" request and from
 * a "$GST" answer to the model, and checks what comes out. SetUp attaches listeners that note the
 * ready and failed signals and the alerts in the order they arrive. The answers are built by hand,
 * passed in through Respond, and compared with the model as plain maps from seat number to score.
 */
#include <gtest/gtest.h>

#include "KolvarFixture.h"

namespace kolvar::cardgame::testing {
namespace {

class Scoreboard : public KolvarFixture {
protected:
    void SetUp() override {
        KolvarFixture::SetUp();
        // Both signals write to one list, so expecting exactly {"failed"} also proves that ready
        // stayed silent and that failed came once.
        Shared<table::ScoreboardReadySignal>()->AddListener([this] { outcome.push_back("ready"); });
        Shared<table::ScoreboardFailedSignal>()->AddListener(
            [this] { outcome.push_back("failed"); });
        Shared<framework::ShowAlertSignal>()->AddListener(
            [this](const framework::AlertVOPtr& a) { alerts.push_back(a); });
        model = Shared<table::IScoreboardModel>();
    }
    // An empty `hands` still writes "GS", holding an empty array; that is a different case from an
    // object without the key.
    static SFSObjectPtr Answer(const std::vector<gameserver::SFSValue>& hands) {
        auto gs = gameserver::SFSArray::NewInstance();
        for (const auto& h : hands) gs->Add(h);
        auto p = SFSObject::NewInstance();
        p->PutSFSArray("GS", gs);
        return p;
    }
    // Copies the hands out of their pointers, so that comparison goes by seat and score and not by
    // address.
    static std::vector<std::map<std::int32_t, std::int32_t>> HandsOf(
        const table::IScoreboardModel& m) {
        std::vector<std::map<std::int32_t, std::int32_t>> out;
        for (const auto& h : m.Get()) out.push_back(*h);
        return out;
    }

    std::vector<std::string> outcome;
    std::vector<framework::AlertVOPtr> alerts;
    std::shared_ptr<table::IScoreboardModel> model;
};

TEST_F(Scoreboard, TheButtonAsksTheCurrentTableOrFailsWithoutOne) {
    Shared<table::ScoreboardPrepareSignal>()->Dispatch();
    EXPECT_EQ(outcome, (std::vector<std::string>{"failed"}));
    EXPECT_TRUE(connection->sent.empty());

    rooms->game = TableRoom(4);
    Shared<table::ScoreboardPrepareSignal>()->Dispatch();
    ASSERT_EQ(connection->sent.size(), 1u);
    const auto* request = std::get_if<gameserver::ExtensionRequest>(&connection->sent[0]);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->command, "$GST");
    EXPECT_EQ(request->room, rooms->game);
    ASSERT_TRUE(request->params);
    // The parameters must be an object without keys, not null; the request's room alone tells
    // which table is meant.
    EXPECT_TRUE(request->params->IsEmpty());
    EXPECT_EQ(connection->queues[0], connection::SmartFoxQueueType::NONE);
    // The list was not cleared, so this one entry is still the first failure: the second dispatch
    // has added neither signal.
    EXPECT_EQ(outcome.size(), 1u) << "the answer decides";
}

TEST_F(Scoreboard, AnswersFillTheModelOrFail) {
    using gameserver::SFSValue;
    using Hands = std::vector<std::map<std::int32_t, std::int32_t>>;
    // Seat 1 holds 99, a score found in none of the answers, so a model left alone cannot pass for
    // one that was filled.
    const Hands earlier{{{1, 99}}};
    struct Case {
        const char* name;
        SFSObjectPtr answer;
        const char* outcome;
        Hands hands;
        size_t alerts;
    };
    // Holds a readable hand beside the error: if the hand were taken, the model would show 1 and 2
    // instead of 99.
    auto withError = Answer({SFSValue::IntArray({1, 2})});
    withError->PutUtfString("error", "Bu masada değilsiniz.");
    auto asArray = gameserver::SFSArray::NewInstance();
    asArray->AddShort(4);
    asArray->AddInt(6);
    // A score's place in its hand gives the seat, counted from 1, and zeros are kept: {10, 0, 5,
    // 0} becomes seats 1 to 4 with 10, 0, 5 and 0. An answer without hands empties the model,
    // while a refused or unreadable one leaves it alone, even when a good hand comes before the
    // bad one.
    const Case cases[] = {
        {"two hands of four seats",
         Answer({SFSValue::IntArray({10, 0, 5, 0}), SFSValue::IntArray({0, 20, 0, 3})}), "ready",
         Hands{{{1, 10}, {2, 0}, {3, 5}, {4, 0}}, {{1, 0}, {2, 20}, {3, 0}, {4, 3}}}, 0},
        {"a hand sent as a plain array", Answer({SFSValue::Array(asArray)}), "ready",
         Hands{{{1, 4}, {2, 6}}}, 0},
        {"no hands", Answer({}), "failed", Hands{}, 0},
        {"neither key", SFSObject::NewInstance(), "failed", Hands{}, 0},
        {"refused: model unchanged", withError, "failed", earlier, 1},
        {"a score that is not an integer: model unchanged",
         Answer({SFSValue::IntArray({1, 2}), SFSValue::FloatArray({1.5f, 2})}), "failed", earlier,
         0},
        {"a hand that is text: model unchanged", Answer({SFSValue::UtfString("10,0")}), "failed",
         earlier, 0},
    };
    rooms->game = TableRoom(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases replace or empty the model, so each one starts again from the earlier hand.
        model->Set({std::make_shared<table::TurnScores>(earlier[0])});
        outcome.clear();
        alerts.clear();
        Respond("$GST", c.answer);
        EXPECT_EQ(outcome, (std::vector<std::string>{c.outcome}));
        EXPECT_EQ(HandsOf(*model), c.hands);
        ASSERT_EQ(alerts.size(), c.alerts);
        if (c.alerts) {
            EXPECT_EQ(alerts[0]->Text, "Bu masada değilsiniz.");
            ASSERT_TRUE(alerts[0]->Buttons && alerts[0]->Buttons->size() == 1);
            EXPECT_EQ((*alerts[0]->Buttons)[0].Color,
                      framework::AlertButtonVO::AlertButtonColor::Red);
            EXPECT_EQ((*alerts[0]->Buttons)[0].Text, "KAPAT");
        }
    }
}

TEST_F(Scoreboard, AnAnswerWithoutATableIsIgnored) {
    Respond("$GST", Answer({gameserver::SFSValue::IntArray({1, 2})}));
    EXPECT_TRUE(outcome.empty());
    EXPECT_FALSE(model->IsAvailable());
}

}  // namespace
}  // namespace kolvar::cardgame::testing
