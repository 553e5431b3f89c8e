/*
 * Feeds extension responses to the connection service and watches how far each one gets along the
 * main context's command sequence. The probe bound through MoreBindings notes each command name
 * that reaches it, so an empty list after a response means an earlier command ended the sequence.
 * Other tests look at what a response leaves behind in the service, the user and the room service.
 * The last one sets a second context beside the main one and compares what the two sequences saw.
 */
#include <gtest/gtest.h>

#include "ConnectionFixture.h"
#include "connection/ResponseCommand.h"

namespace kolvar::connection::test {
namespace {

using gameserver::MakeEvent;
using gameserver::MakeUser;
using gameserver::SFSObject;
using gameserver::Variable;
namespace Ev = gameserver::EventType;

std::vector<std::string> probed;       // responses that passed the whole main sequence
std::vector<std::string> cardGameSaw;  // responses the other context's sequence saw

class ProbeCommand : public ResponseCommand {
public:
    void Execute() override { probed.push_back(Command); }
};

class CardGameProbeCommand : public ResponseCommand {
public:
    void Execute() override { cardGameSaw.push_back(Command); }
};

struct ConnectionResponseSequence : ConnectionFixture {
    void MoreBindings(inject::CommandBinder& commands, inject::InjectionBinder&) override {
        commands.Bind<SmartFoxExtensionResponseSignal, ProbeCommand>(inject::BindingKind::Sequence);
    }
    void SetUp() override {
        // The two lists live outside the fixture and outlast a test, so they are emptied before
        // each one.
        probed.clear();
        cardGameSaw.clear();
        ConnectionFixture::SetUp();
    }
    void Respond(const std::string& command, SFSObjectPtr params) {
        service->HandleEvent(
            MakeEvent(Ev::kExtensionResponse, {{"cmd", command}, {"params", params}}));
    }
    static SFSObjectPtr Params(
        std::initializer_list<std::pair<const char*, std::string>> strings = {}) {
        auto p = SFSObject::NewInstance();
        for (auto& [k, v] : strings) p->PutUtfString(k, v);
        return p;
    }
};

TEST_F(ConnectionResponseSequence, ThirtyNineRowsInTheMainContext) {
    // The extra one is the probe from MoreBindings. A command added to the main sequence changes
    // the 39.
    EXPECT_EQ(context->Commands().CommandCount<SmartFoxExtensionResponseSignal>(), 39u + 1u);
}

TEST_F(ConnectionResponseSequence, WhichResponsesEndTheSequence) {
    // The user gets the same name as in the $GP row, so that row is about the signed-in user.
    service->HandleEvent(MakeEvent(Ev::kLogin, {{"user", MakeUser(7, "100007")}}));
    struct Case {
        const char* command;
        SFSObjectPtr params;
        bool passes;
    } cases[] = {
        {"$SM", Params(), false},
        {"$SM", Params({{"message", ""}}), false},
        {"$DS", Params(), true},
        {"$SUPL", Params(), true},
        {"$SUPL", Params({{"userId", "unknown"}}), false},
        {"$GP", Params({{"userName", "100007"}}), true},  // no table is current
        {"$LRI", Params({{"rn", "lobby"}}), true},
        {"$VOF", Params(), true},
        {"$DB", Params(), true},
        {"$ZZZ", Params(), true},
        {"$FR", Params(), false},
        {"$TP", Params(), false},
        {"$RSF", Params(), false},
        {"$KU", Params(), false},
        {"$UVC", Params(), false},
        {"$PNR", Params({{"rn", "x"}}), true},
        {"$SG", Params(), true},
    };
    for (const auto& c : cases) {
        // Without this the list would grow from row to row, and the size check would hold for the
        // first passing response only.
        probed.clear();
        Respond(c.command, c.params);
        EXPECT_EQ(probed.size() == 1, c.passes) << c.command;
    }
}

TEST_F(ConnectionResponseSequence, AResponseWithoutParametersStillReachesTheCommands) {
    // The event has no params key at all, whereas Respond puts one in even when the object is
    // empty.
    service->HandleEvent(MakeEvent(Ev::kExtensionResponse, {{"cmd", "$DS"}}));
    EXPECT_EQ(probed, (std::vector<std::string>{"$DS"}));
}

TEST_F(ConnectionResponseSequence, EmailAnswerIsKeptAndAMissingKeyLeavesItUnset) {
    // An answer without the email key must read as not known, which differs from a known but empty
    // address.
    Respond("$S", Params());
    EXPECT_EQ(service->Email(), std::nullopt);
    Respond("$S", Params({{"email", "ali@example.org"}}));
    EXPECT_EQ(service->Email(), "ali@example.org");
    EXPECT_TRUE(probed.empty());
}

TEST_F(ConnectionResponseSequence, SettingsAnswerReplacesTheRecord) {
    auto settings = SFSObject::NewInstance();
    // Sound starts at 1 so that the 0 in the answer shows as a change.
    settings->PutInt("sound", 1);
    service->HandleEvent(MakeEvent(
        Ev::kLogin, {{"user", MakeUser(7, "100007", {Variable::Object("settings", settings)})}}));
    auto answer = SFSObject::NewInstance();
    answer->PutInt("sound", 0);
    answer->PutUtfString("nickColor", "#112233");
    Respond("$SUS", answer);
    EXPECT_EQ(service->Settings()->Sound(), 0);
    EXPECT_EQ(service->Settings()->NickColor(), "#112233");
}

TEST_F(ConnectionResponseSequence, UserVariableUpdateMirrorsKnownKeysOnly) {
    service->HandleEvent(MakeEvent(Ev::kLogin, {{"user", MakeUser(7, "100007")}}));
    Names names;
    gameserver::UserPtr updated;
    // The listener fills locals by reference and they are checked right after Respond, so the
    // signal has to go out within that call.
    Signal<SmartFoxUserVariablesUpdateSignal>()->AddListener(
        [&](const UserPtr& user, const Names& n, const EventPtr& e) {
            updated = user;
            names = n;
            EXPECT_EQ(e->Type, "update");
        });
    auto params = SFSObject::NewInstance();
    auto chips = SFSObject::NewInstance();
    chips->PutLong("p", 1234);
    params->PutSFSObject("b_p", chips);
    // A key that must not be mirrored: of b_p and gem, only b_p may show up in the names and on
    // the user.
    params->PutInt("gem", 5);
    Respond("$UVU", params);
    EXPECT_EQ(updated, service->Me());
    EXPECT_EQ(names, (Names{"b_p"}));
    EXPECT_EQ(service->Me()->GetVariable("b_p")->GetSFSObjectValue()->GetLong("p"), 1234);
    EXPECT_FALSE(service->Me()->ContainsVariable("gem"));
    EXPECT_TRUE(probed.empty()) << "no later command sees it";
}

TEST_F(ConnectionResponseSequence, UserVariableUpdateBeforeSignInChangesNothingAndEnds) {
    // No login event comes first, so there is no user to update, yet the sequence must still end
    // here.
    auto params = SFSObject::NewInstance();
    params->PutUtfString("roomName", "T1");
    Respond("$UVU", params);
    EXPECT_TRUE(probed.empty());
}

TEST_F(ConnectionResponseSequence, SalonListAnswerMergesIntoTheRoomService) {
    // Leaving muc out tests the default: X arrives without it and gets 150, then the second answer
    // sets it to 200.
    auto entry = [](int mIndex, std::optional<int> muc) {
        auto e = SFSObject::NewInstance();
        e->PutInt("mIndexNo", mIndex);
        e->PutUtfString("title", "t");
        if (muc) e->PutInt("muc", *muc);
        return e;
    };
    auto first = SFSObject::NewInstance();
    first->PutSFSObject("X", entry(3, std::nullopt));
    first->PutSFSObject("Y", entry(5, 100));
    Respond("$GL", first);
    // The pointer is kept to prove that the later answer updates this very record, so code already
    // holding it sees the new values.
    auto stored = rooms->GetRoom("X");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->MaxUserCount, 150);
    auto second = SFSObject::NewInstance();
    second->PutSFSObject("X", entry(9, 200));
    Respond("$GL", second);
    auto list = rooms->Rooms();
    ASSERT_EQ(list.size(), 2u) << "a salon missing from the later answer stays";
    EXPECT_EQ(list[0], stored) << "the same record moved to the front";
    EXPECT_EQ(stored->MobileIndex, 9);
    EXPECT_EQ(stored->MaxUserCount, 200);
}

TEST_F(ConnectionResponseSequence, TheCardGamesSequenceRunsAfterInItsOwnContext) {
    // The second context sits on its own scene object and binds its own sequence to the same
    // response signal.
    engine::SceneObject* gameRoot = scene.CreateObject("KolvarContext");
    inject::Context cardGame(*gameRoot, {[](inject::CommandBinder& c, inject::InjectionBinder&,
                                            inject::MediationBinder&) {
        c.Bind<SmartFoxExtensionResponseSignal, CardGameProbeCommand>(
            inject::BindingKind::Sequence);
    }});
    // Ending one sequence must not stop the other: $SM is missing from probed but present in
    // cardGameSaw, while $PC is in both.
    Respond("$SM", Params());  // ends the main sequence
    Respond("$PC", Params());
    EXPECT_EQ(probed, (std::vector<std::string>{"$PC"}));
    EXPECT_EQ(cardGameSaw, (std::vector<std::string>{"$SM", "$PC"}));
}

}  // namespace
}  // namespace kolvar::connection::test
