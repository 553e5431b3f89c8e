// The card table over real loopback sockets with raw protocol peers: two guests create and join a
// table, declare ready, play a scripted hand card by card from what the server told each of them,
// and the control interface finishes the game.

#include <gtest/gtest.h>

#include "platform/base/Log.h"
#include "server/GameServer.h"
#include "server/lobby/LobbyExtensions.h"
#include "server/table/TableArea.h"
#include "tests/server/support/TestPeer.h"
#include "tests/server/table/ScriptedDecks.h"

namespace kolvar::server::testing {
namespace {

using gameserver::Envelope;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;

struct Player {
    TestPeer peer;
    std::string name;
    int seat = 0;
    std::vector<std::int32_t> hand;

    void EnterSalon(std::uint16_t port) {
        ASSERT_TRUE(peer.Connect(port));
        auto reply = peer.LoginNewGuest();
        ASSERT_NE(reply, nullptr);
        name = reply->GetUtfString("un");
        ASSERT_TRUE(peer.EnterSalon("caylakvesk"));
    }
};

TEST(TableSocket, TwoPeersPlayAScriptedHandAndTheControlFinishesTheGame) {
    base::LogCapture logs;
    GameServer server(ServerOptions::ForTests());
    ASSERT_EQ(server.Start(), "");
    server.Run([](Zone& zone) {
        InstallLobbyExtensions(zone);
        InstallTableArea(zone, {});
        zone.Settings().floodLimitPerSecond = 100000;
    });
    Player a, b;
    a.EnterSalon(server.GamePort());
    b.EnterSalon(server.GamePort());

    auto create = SFSObject::NewInstance();
    create->PutInt("point", 1000);
    create->PutInt("timer", 15);
    create->PutInt("gs", 151);
    create->PutInt("sc", 0);
    create->PutBool("isCanak", false);
    a.peer.Send(Extension("$CGR", create));
    auto joined = a.peer.NextSystem(4);
    ASSERT_NE(joined, nullptr);
    const std::int32_t tableId = joined->GetSFSArray("r")->GetInt(0);
    const std::string tableName = joined->GetSFSArray("r")->GetUtfString(1);
    Json scripted = server.Execute(Json{{"op", "table"},
                                        {"id", 1},
                                        {"table", tableName},
                                        {"do", "deck"},
                                        {"deck", table::SweepDeck()}});
    ASSERT_TRUE(scripted["ok"].get<bool>()) << scripted.dump();

    auto jr = SFSObject::NewInstance();
    jr->PutUtfString("roomId", tableName);
    jr->PutBool("isSpectator", false);
    b.peer.Send(Extension("$JR", jr));
    ASSERT_NE(b.peer.NextSystem(4), nullptr);
    auto sgt = a.peer.NextExtension("$SGT");
    for (int i = 0; sgt && sgt->GetInt("t") == 0 && i < 3; ++i) sgt = a.peer.NextExtension("$SGT");
    ASSERT_NE(sgt, nullptr);
    EXPECT_EQ(sgt->GetInt("t"), 10);

    a.seat = 1;
    b.seat = 2;
    for (Player* p : {&a, &b}) {
        auto sg = SFSObject::NewInstance();
        sg->PutInt("slotId", p->seat);
        p->peer.Send(Extension("$SG", sg, tableId));
    }
    for (Player* p : {&a, &b}) {
        auto sfc = p->peer.NextExtension("$SFC");
        ASSERT_NE(sfc, nullptr);
        EXPECT_TRUE(sfc->GetBool("FRS"));
        p->hand = sfc->GetIntArray("myc");
        ASSERT_EQ(p->hand.size(), 4u);
    }

    // Each plays the first card of the hand the server gave it; both read every play.
    int next = 2;
    int lastWinner = -1;
    std::vector<std::string> statuses;
    for (int play = 0; play < 48; ++play) {
        Player& mover = next == 1 ? a : b;
        auto pc = SFSObject::NewInstance();
        pc->PutInt("slotId", mover.seat);
        pc->PutInt("cardNo", mover.hand.front());
        pc->PutBool("ap", false);
        mover.peer.Send(Extension("$PC", pc, tableId));
        SFSObjectPtr seenByA = a.peer.NextExtension("$PC");
        SFSObjectPtr seenByB = b.peer.NextExtension("$PC");
        ASSERT_NE(seenByA, nullptr) << play;
        ASSERT_NE(seenByB, nullptr) << play;
        EXPECT_EQ(seenByA->GetInt("cardNo"), mover.hand.front());
        EXPECT_EQ(seenByB->GetInt("slotId"), mover.seat);
        statuses.push_back(seenByA->GetUtfString("status"));
        if (play == 0) {
            // The first capture shows the hidden cards to the capturer.
            auto mc = b.peer.NextExtension("$MC");
            ASSERT_NE(mc, nullptr);
            EXPECT_EQ(mc->GetIntArray("mc"), (std::vector<std::int32_t>{2, 3, 4}));
        }
        mover.hand.erase(mover.hand.begin());
        next = seenByA->GetInt("nextPlayerId");
        if (play == 47) lastWinner = seenByA->GetInt("lw");
        if (seenByA->GetInt("deal") != 0 && play < 47) {
            for (Player* p : {&a, &b}) {
                auto smc = p->peer.NextExtension("$SMC");
                ASSERT_NE(smc, nullptr);
                p->hand = smc->GetIntArray("myc");
                EXPECT_EQ(smc->GetInt("nextPlayerId"), 2);
            }
        }
    }
    EXPECT_EQ(statuses[0], "get");
    EXPECT_EQ(statuses[2], "kolvar");
    EXPECT_EQ(lastWinner, 2);

    // The next hand (shuffled) is dealt; the control ends the game for seat 2.
    ASSERT_NE(a.peer.NextExtension("$SFC"), nullptr);
    Json finished = server.Execute(
        Json{{"op", "table"}, {"id", 2}, {"table", tableName}, {"do", "finish"}, {"side", 2}});
    ASSERT_TRUE(finished["ok"].get<bool>()) << finished.dump();
    auto gf = a.peer.NextExtension("$GF");
    ASSERT_NE(gf, nullptr);
    EXPECT_EQ(gf->GetInt("tp"), 1000);
    auto uvu = a.peer.NextExtension("$UVU");
    ASSERT_NE(uvu, nullptr);
    ASSERT_TRUE(uvu->GetSFSObject("b_p"));
    EXPECT_EQ(uvu->GetSFSObject("b_p")->GetLong("p"), 9000);
    server.Stop();
}

// After a peer's requests, a ping's answer shows the server has handled them all (one connection's
// packets are handled in order).
void Settled(Player& p) {
    p.peer.Send(System(29, SFSObject::NewInstance()));
    ASSERT_NE(p.peer.NextSystem(29), nullptr);
}

TEST(TableSocket, OnlyTheOwnerAsksForAKickAndOnlySeatedPlayersVote) {
    base::LogCapture logs;
    GameServer server(ServerOptions::ForTests());
    ASSERT_EQ(server.Start(), "");
    server.Run([](Zone& zone) {
        InstallLobbyExtensions(zone);
        InstallTableArea(zone, {});
        zone.Settings().floodLimitPerSecond = 100000;
    });
    Player owner, kicked, voter1, voter2, watcher;
    for (Player* p : {&owner, &kicked, &voter1, &voter2, &watcher})
        p->EnterSalon(server.GamePort());
    auto create = SFSObject::NewInstance();
    create->PutInt("point", 1000);
    create->PutInt("type", 2);
    create->PutInt("timer", 15);
    create->PutInt("gs", 101);
    create->PutInt("sc", 4);
    owner.peer.Send(Extension("$CGR", create));
    auto joined = owner.peer.NextSystem(4);
    ASSERT_NE(joined, nullptr);
    const std::string tableName = joined->GetSFSArray("r")->GetUtfString(1);
    for (Player* p : {&kicked, &voter1, &voter2, &watcher}) {
        auto jr = SFSObject::NewInstance();
        jr->PutUtfString("roomId", tableName);
        jr->PutBool("isSpectator", p == &watcher);
        p->peer.Send(Extension("$JR", jr));
        ASSERT_NE(p->peer.NextSystem(4), nullptr);
    }
    auto seated = [&](const std::string& name) {
        Json t = server.Execute(Json{{"op", "table"}, {"id", 1}, {"table", tableName}});
        for (const auto& seat : t["seats"])
            if (seat["user"] == name) return true;
        return false;
    };
    auto kick = [&](Player& from, const std::string& who) {
        auto p = SFSObject::NewInstance();
        p->PutUtfString("userName", who);
        from.peer.Send(Extension("$KUFG", p));
    };
    auto vote = [&](Player& from, bool yes) {
        auto v = SFSObject::NewInstance();
        v->PutBool("response", yes);
        v->PutUtfString("userName", kicked.name);
        from.peer.Send(Extension("$KU", v));
        Settled(from);
    };

    // A seated player who does not own the table, and an onlooker, ask in vain.
    kick(voter1, kicked.name);
    Settled(voter1);
    kick(watcher, kicked.name);
    Settled(watcher);
    kick(owner, kicked.name);
    // So the first question the voters see is the owner's.
    for (Player* p : {&voter1, &voter2}) {
        auto question = p->peer.NextExtension("$KU");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->GetUtfString("kicker"), owner.name);
        EXPECT_EQ(question->GetUtfString("kicked"), kicked.name);
    }
    // The owner's request counts as one of three: the onlooker's and the kicked player's votes
    // would make a majority if they counted, as would a voter's second vote.
    vote(watcher, true);
    vote(kicked, true);
    EXPECT_TRUE(seated(kicked.name));
    vote(voter1, false);
    vote(voter1, true);
    EXPECT_TRUE(seated(kicked.name)) << "one vote each";
    vote(voter2, true);
    EXPECT_FALSE(seated(kicked.name));
    EXPECT_TRUE(seated(voter1.name));
    server.Stop();
}

}  // namespace
}  // namespace kolvar::server::testing
