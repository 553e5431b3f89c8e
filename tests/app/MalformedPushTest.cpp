// Every push the client handles, broken the ways a server may break it (keys missing, wrong
// types, empty and huge arrays, integers out of range), through the whole client with a table
// current: the main context's response sequence and the card game's. One client takes every case
// in turn, a few frames each. After each the client still shows the same table; a value of the
// wrong type is logged with its command and key, and a card list longer than a deck is refused
// with a log line.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "framework/IViewManagerService.h"
#include "framework/SOManager.h"
#include "platform/base/Log.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "table/IngameView.h"
#include "tests/app/TableClient.h"

namespace kolvar::app::testing {
namespace {

using gameserver::SFSArray;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr int kHuge = 5000;  // far more than any list of the game, under the decoder's cap

// What a key holds when the push is well formed.
enum class Kind { Int, Bool, Utf, Ints, Utfs, Bytes, Lists, Objects, Object };

struct Key {
    const char* name;
    Kind kind;
    std::int32_t number = 1;
    const char* text = "x";
};

struct Push {
    const char* command;
    std::vector<Key> keys;
    bool cardLists = false;  // its int arrays are card lists: a huge one is refused with a line
    // Its handlers read it at a table the client watches without being signed in; the others
    // act only for a signed-in player, with a form or panel open, or frames later.
    bool readHere = true;
};

// The pushes and their keys as the server sends them.
const std::vector<Push>& Pushes() {
    static const std::vector<Push> pushes = {
        {"$SFC",
         {{"nextPlayerId", Kind::Int, 2},
          {"myc", Kind::Ints},
          {"mc", Kind::Ints},
          {"lc", Kind::Int, 9},
          {"FRS", Kind::Bool},
          {"MCA", Kind::Bool},
          {"rc", Kind::Int, 40},
          {"sdb", Kind::Ints},
          {"dr", Kind::Int, 2},
          {"dps", Kind::Int, 1},
          {"mwp", Kind::Ints},
          {"owp", Kind::Lists},
          {"mwc", Kind::Int, 3},
          {"owc", Kind::Ints},
          {"cup", Kind::Object}},
         true},
        {"$SMC", {{"myc", Kind::Ints}, {"nextPlayerId", Kind::Int, 1}}, true},
        {"$MC", {{"mc", Kind::Ints}}, true},
        {"$MNA", {{"myc", Kind::Ints}}, true},
        {"$PC",
         {{"deal", Kind::Int, 0},
          {"slotId", Kind::Int, 2},
          {"cardNo", Kind::Int, 13},
          {"nextPlayerId", Kind::Int, 3},
          {"status", Kind::Utf, 0, "get"},
          {"lw", Kind::Int, 0},
          {"score", Kind::Int, 5},
          {"cup", Kind::Object}}},
        {"$LMC", {{"slotId", Kind::Int, 1}}},
        {"$GST", {{"GS", Kind::Lists}}},
        {"$DTS",
         {{"cmd", Kind::Utf, 0, "request"},
          {"userId", Kind::Utf, 0, "100002"},
          {"tb", Kind::Int, 200},
          {"dwt", Kind::Int, 15},
          {"sdb", Kind::Ints},
          {"dr", Kind::Int, 2},
          {"nps", Kind::Int, 2},
          {"cancel", Kind::Bool}},
         false,
         false},
        {"$UMWO",
         {{"userName", Kind::Utf},
          {"time", Kind::Int, 15},
          {"rs", Kind::Ints},
          {"ss", Kind::Int, 1},
          {"ii", Kind::Int, 1}},
         false,
         false},
        {"$LC", {{"l", Kind::Int, 3}}},
        {"$GP",
         {{"isPause", Kind::Bool}, {"userName", Kind::Utf}, {"count", Kind::Int, 60}},
         false,
         false},
        {"$KU", {{"kicker", Kind::Utf}, {"kicked", Kind::Utf}, {"userName", Kind::Utf}}},
        {"$GF",
         {{"r", Kind::Bool}, {"cid", Kind::Utfs}, {"canak", Kind::Bool}, {"score", Kind::Int, 0}},
         false,
         false},
        {"$SGT", {{"t", Kind::Int, 10}, {"cl", Kind::Bool}}},
        {"$SG", {{"slotId", Kind::Int, 2}}},
        {"$GCM", {{"public", Kind::Object}}, false, false},
        {"$PGT", {{"gt", Kind::Int, 5}}},
        {"$PNR", {{"rn", Kind::Utf, 0, "caylakvesk"}}},
        {"$SM",
         {{"message", Kind::Utf},
          {"ecode", Kind::Int, 0},
          {"code", Kind::Int, 0},
          {"store", Kind::Int, 0},
          {"t", Kind::Int, 0},
          {"type", Kind::Utf},
          {"url", Kind::Utf}}},
        {"$CAPTCHA", {{"res", Kind::Bytes}}, false, false},
        {"$S", {{"email", Kind::Utf, 0, "a@b.c"}}, false, false},
        {"$UVU",
         {{"b_p", Kind::Object},
          {"level", Kind::Object},
          {"nc", Kind::Utf},
          {"roomName", Kind::Utf},
          {"cl", Kind::Bool}},
         false,
         false},
        {"$SUS",
         {{"sound", Kind::Int, 1}, {"invitation", Kind::Int, 1}, {"color", Kind::Utf}},
         false,
         false},
        {"$GL", {{"caylakvesk", Kind::Object}, {"lobby", Kind::Object}}},
        {"$GBU", {{"type", Kind::Int, 0}, {"duello", Kind::Bool}, {"ul", Kind::Objects}}},
        {"$TP", {{"1", Kind::Object}}},
        {"$V", {{"sender", Kind::Utf, 0, "100002"}}, false, false},
        {"$LRI", {{"ig", Kind::Bool}, {"rn", Kind::Utf, 0, "caylakvesk"}}},
        {"$FBT", {{"t", Kind::Utfs}}, false, false},
    };
    return pushes;
}

enum class Mutation { Missing, WrongTypes, EmptyArrays, HugeArrays, MaxInts, NegativeInts };

const char* NameOf(Mutation m) {
    switch (m) {
        case Mutation::Missing:
            return "keys missing";
        case Mutation::WrongTypes:
            return "wrong types";
        case Mutation::EmptyArrays:
            return "empty arrays";
        case Mutation::HugeArrays:
            return "huge arrays";
        case Mutation::MaxInts:
            return "largest integers";
        case Mutation::NegativeInts:
            return "negative integers";
    }
    return "";
}

bool IsArray(Kind k) {
    return k == Kind::Ints || k == Kind::Utfs || k == Kind::Bytes || k == Kind::Lists ||
           k == Kind::Objects || k == Kind::Object;
}

bool HoldsInts(Kind k) {
    return k == Kind::Int || k == Kind::Ints || k == Kind::Lists;
}

SFSObjectPtr Inner() {
    auto inner = SFSObject::NewInstance();
    inner->PutUtfString("s1", "10.000");
    inner->PutInt("p", 100);
    return inner;
}

// A list of `count` entries of the kind, each from `number`.
void PutList(SFSObject& o, const Key& k, size_t count, std::int32_t number) {
    switch (k.kind) {
        case Kind::Ints:
            o.PutIntArray(k.name, std::vector<std::int32_t>(count, number));
            break;
        case Kind::Utfs:
            o.PutUtfStringArray(k.name, std::vector<std::string>(count, k.text));
            break;
        case Kind::Bytes:
            o.PutByteArray(k.name, std::vector<std::uint8_t>(count, 7));
            break;
        case Kind::Lists: {
            auto lists = SFSArray::NewInstance();
            for (size_t i = 0; i < count; ++i) lists->AddIntArray({number, number});
            o.PutSFSArray(k.name, lists);
            break;
        }
        case Kind::Objects: {
            auto objects = SFSArray::NewInstance();
            for (size_t i = 0; i < count; ++i) objects->AddSFSObject(Inner());
            o.PutSFSArray(k.name, objects);
            break;
        }
        case Kind::Object:
            o.PutSFSObject(k.name, count == 0 ? SFSObject::NewInstance() : Inner());
            break;
        default:
            break;
    }
}

void PutGood(SFSObject& o, const Key& k) {
    switch (k.kind) {
        case Kind::Int:
            o.PutInt(k.name, k.number);
            break;
        case Kind::Bool:
            o.PutBool(k.name, false);
            break;
        case Kind::Utf:
            o.PutUtfString(k.name, k.text);
            break;
        default:
            PutList(o, k, 3, 5);
    }
}

// The push with the mutation applied to every key it fits; null when it fits none.
SFSObjectPtr Mutated(const Push& push, Mutation m) {
    auto o = SFSObject::NewInstance();
    if (m == Mutation::Missing) return push.keys.empty() ? nullptr : o;
    bool changed = false;
    for (const Key& k : push.keys) {
        switch (m) {
            case Mutation::WrongTypes:
                changed = true;
                if (k.kind == Kind::Utf)
                    o->PutInt(k.name, 7);
                else if (k.kind == Kind::Lists)
                    o->PutIntArray(k.name, {1});
                else
                    o->PutUtfString(k.name, "7");
                continue;
            case Mutation::EmptyArrays:
            case Mutation::HugeArrays:
                if (IsArray(k.kind)) {
                    changed = true;
                    PutList(*o, k, m == Mutation::EmptyArrays ? 0 : kHuge, 5);
                    continue;
                }
                break;
            case Mutation::MaxInts:
            case Mutation::NegativeInts:
                if (HoldsInts(k.kind)) {
                    changed = true;
                    const std::int32_t n = m == Mutation::MaxInts ? kMaxInt : -1;
                    if (k.kind == Kind::Int)
                        o->PutInt(k.name, n);
                    else
                        PutList(*o, k, 3, n);
                    continue;
                }
                break;
            default:
                break;
        }
        PutGood(*o, k);
    }
    return changed ? o : nullptr;
}

class MalformedPushTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
        framework::SOManager::DefaultLanguage = engine::SystemLanguage::English;
    }
    bool StillAtTheTable() {
        auto views = client.Get<framework::IViewManagerService>();
        auto* screen = views ? views->GetOnly<table::IngameView>() : nullptr;
        return client.rooms->CurrentGame() == client.table && screen &&
               screen->Room == client.table &&
               client.scene.FindByName(cardgame::KolvarBootstrap::kObjectName);
    }

    base::LogCapture logs;
    TableClient client;
};

TEST_F(MalformedPushTest, EveryPushLeavesTheTableUpAndSaysWhatItRefused) {
    ASSERT_TRUE(client.bootstrap);
    ASSERT_TRUE(client.JoinTable());
    ASSERT_TRUE(StillAtTheTable());
    int cases = 0;
    for (const Push& push : Pushes()) {
        for (Mutation m : {Mutation::Missing, Mutation::WrongTypes, Mutation::EmptyArrays,
                           Mutation::HugeArrays, Mutation::MaxInts, Mutation::NegativeInts}) {
            auto params = Mutated(push, m);
            if (!params) continue;
            ++cases;
            SCOPED_TRACE(std::string(push.command) + ", " + NameOf(m));
            logs.Clear();
            client.Push(push.command, params);
            client.Frames(4);
            EXPECT_TRUE(StillAtTheTable());
            if (m == Mutation::WrongTypes && push.readHere) {
                EXPECT_TRUE(logs.Contains(base::LogLevel::Warning,
                                          "\"" + std::string(push.command) + "\": \""))
                    << "no line names the command and a key";
            }
            if (m == Mutation::HugeArrays && push.cardLists) {
                EXPECT_TRUE(logs.Contains(base::LogLevel::Warning, "read as empty"));
            }
            // A case that took the table away must not hide the later ones.
            if (!StillAtTheTable()) {
                ASSERT_TRUE(client.JoinTable());
            }
        }
    }
    // What the pushes started (deals, timers, panels) runs out.
    client.Frames(90);
    EXPECT_TRUE(StillAtTheTable());
    EXPECT_GT(cases, 100);
}

}  // namespace
}  // namespace kolvar::app::testing
