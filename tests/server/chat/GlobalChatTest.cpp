// The global chat and its store: the public channel with its batches and the staff commands,
// private conversations with unread counts, deletion for one side, complaints, the vibration and
// every refusal of a private message.

#include <gtest/gtest.h>

#include <filesystem>

#include "server/StateStore.h"
#include "server/chat/GlobalChatArea.h"
#include "tests/server/ZoneFixture.h"

namespace kolvar::server::testing {
namespace {

using gameserver::SFSValue;

// Fixture with one zone, the global chat installed in it, and two signed-in guests, a and b.
// Requests enter through zone.Received and the answers are read back from outbox. Nothing is taken
// out by reading: packets pile up until outbox.Clear, so the counts in the tests are running
// totals.
class GlobalChatTest : public ZoneTest {
protected:
    void SetUp() override {
        Load(Json::object());
        // The tests send dozens of messages without moving the clock, so the per-second limit has
        // to be far out of the way.
        zone.Settings().floodLimitPerSecond = 1000000;
        InstallGlobalChat(zone);
        a = NewGuest();
        b = NewGuest();
        // 30 is the lowest number of games that lets a private message through; the refusal test
        // below uses 29 to be turned away.
        for (SessionId s : {a, b}) zone.FindAccount(UserOf(s).name)->playedGames = 30;
    }
    void Ext(SessionId s, const std::string& cmd, const Json& params) {
        zone.Received(s, Extension(cmd, JsonToSfsObjectOrEmpty(params)));
    }
    std::vector<SFSObjectPtr> Gcm(SessionId s) { return outbox.Extension(s, "$GCM"); }
    // Text of the latest "$SM" still in the outbox, or "" when there is none. An older notice
    // stays visible here until the outbox is cleared.
    std::string Notice(SessionId s) {
        auto sm = outbox.Extension(s, "$SM");
        return sm.empty() ? "" : sm.back()->GetUtfString("message");
    }
    std::string Name(SessionId s) { return UserOf(s).name; }

    SessionId a = 0, b = 0;
};

TEST_F(GlobalChatTest, PublicChannelBatchesAndStaffCommands) {
    Ext(a, "$GCM", {{"m", "before opening"}});  // the panel is closed: dropped
    Ext(a, "$OCGC", {{"open", true}, {"userId", ""}});
    Ext(b, "$OCGC", {{"open", true}, {"userId", ""}});
    auto first = Gcm(a);
    // Opening with an empty userId answers with two packets in a fixed order: the public history,
    // then the list of private conversations. Later checks rely on this order when they index from
    // the end.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0]->GetSFSObject("public")->GetUtfString("type"), "center");
    // Zero also shows that the message sent before opening was not stored, not merely left
    // undelivered.
    EXPECT_EQ(first[0]->GetSFSObject("public")->GetSFSArray("messages")->Size(), 0u);
    EXPECT_TRUE(first[1]->GetSFSObject("private")->GetSFSArray("ul"));
    for (int i = 0; i < 60; ++i) Ext(a, "$GCM", {{"m", "line " + std::to_string(i)}});
    auto toB = Gcm(b);
    // Each line is pushed to b as a packet of its own: 2 from opening plus 60.
    ASSERT_EQ(toB.size(), 2u + 60u);
    // The sender's panel shows its own copy: nothing of its own comes back to it.
    EXPECT_EQ(Gcm(a).size(), 2u);
    auto last = toB.back()->GetSFSObject("public");
    EXPECT_EQ(last->GetUtfString("type"), "bottom");
    auto record = last->GetSFSArray("messages")->GetSFSObject(0);
    EXPECT_EQ(record->GetUtfString("m"), "line 59");
    EXPECT_EQ(record->GetUtfString("userId"), Name(a));
    EXPECT_TRUE(record->ContainsKey("profile"));
    const std::int32_t lastId = record->GetInt("id");
    // Older pages: 50, then the remaining 10, then "finish".
    Ext(b, "$GCM", {{"id", lastId}});
    auto page = Gcm(b).back()->GetSFSObject("public");
    EXPECT_EQ(page->GetUtfString("type"), "top");
    ASSERT_EQ(page->GetSFSArray("messages")->Size(), 50u);
    const std::int32_t oldest = page->GetSFSArray("messages")->GetSFSObject(0)->GetInt("id");
    Ext(b, "$GCM", {{"id", oldest}});
    EXPECT_EQ(Gcm(b).back()->GetSFSObject("public")->GetSFSArray("messages")->Size(), 9u);
    Ext(b, "$GCM", {{"id", 1}});
    EXPECT_EQ(Gcm(b).back()->GetSFSObject("public")->GetUtfString("type"), "finish");
    // Text checks.
    const size_t before = Gcm(b).size();
    Ext(a, "$GCM", {{"m", ""}});
    Ext(a, "$GCM", {{"m", std::string(201, 'x')}});
    // A number where text is expected must be dropped like the empty and the overlong text.
    Ext(a, "$GCM", {{"m", 5}});
    EXPECT_EQ(Gcm(b).size(), before);
    // "$GCC" only for staff.
    Ext(a, "$GCC", {{"cmd", "#kapat"}});
    // The channel is still open if this line reaches b, which proves that the command from a, who
    // is not staff, did nothing.
    Ext(a, "$GCM", {{"m", "still open"}});
    EXPECT_EQ(Gcm(b).size(), before + 1);
    // Raising the privilege on the live user is enough: the same command now takes effect without
    // a new sign-in.
    UserOf(b).privilege = 4;
    Ext(b, "$GCC", {{"cmd", "#kapat"}});
    Ext(a, "$GCM", {{"m", "closed now"}});
    EXPECT_EQ(Gcm(b).size(), before + 1);
    EXPECT_EQ(Notice(a), "Salon sohbeti adminler tarafından kapatılmıştır.");
    Ext(b, "$GCC", {{"cmd", "#ac"}});
    Ext(b, "$GCC", {{"cmd", "#temizle"}});
    Ext(a, "$OCGC", {{"open", true}});
    // Opening sends the public packet and then the private one, so the public history is next to
    // last, whatever a received earlier.
    EXPECT_EQ(Gcm(a).at(Gcm(a).size() - 2)->GetSFSObject("public")->GetSFSArray("messages")->Size(),
              0u);
    // Closing the panel stops the pushes.
    Ext(b, "$OCGC", {{"open", false}});
    // Counted after the close request, so an answer to that request could not upset the
    // comparison.
    const size_t closed = Gcm(b).size();
    Ext(a, "$GCM", {{"m", "after close"}});
    EXPECT_EQ(Gcm(b).size(), closed);
    // A complaint needs an existing message.
    const Json store = (*zone.Extensions().FindControl("chat_store"))(zone, Json::object());
    // The newest stored message is "after close": it went into the history although b's panel was
    // shut. Its author is a, the name the complaint must carry.
    const int mid = store["public"].back()["id"].get<int>();
    Ext(b, "$SCC", {{"mid", 999999}, {"t", 1}, {"p", false}});
    Ext(b, "$SCC", {{"mid", mid}, {"t", 0}, {"p", false}});
    // Three requests, one stored complaint: the first names an id that does not exist and the
    // second has t 0.
    Ext(b, "$SCC", {{"mid", mid}, {"t", 2}, {"p", false}});
    const Json after = (*zone.Extensions().FindControl("chat_store"))(zone, Json::object());
    ASSERT_EQ(after["complaints"].size(), 1u);
    EXPECT_EQ(after["complaints"][0]["about"], Name(a));
}

TEST_F(GlobalChatTest, PrivateConversationsUnreadAndDeletionForOneSide) {
    Ext(a, "$PCM", {{"receiverId", Name(b)}, {"m", "hello"}, {"v", false}});
    auto toB = Gcm(b);
    // Neither side has opened the panel in this test; unlike public lines, a private message is
    // pushed anyway.
    ASSERT_EQ(toB.size(), 1u);
    auto entry = toB[0]->GetSFSObject("private")->GetSFSArray("ul")->GetSFSObject(0);
    EXPECT_EQ(entry->GetUtfString("type"), "bottom");
    EXPECT_EQ(entry->GetUtfString("userId"), Name(a));
    EXPECT_EQ(entry->GetInt("uc"), 1);
    const std::string lct = entry->GetUtfString("lct");  // shown as it comes: "HH:MM"
    EXPECT_TRUE(lct.size() == 5 && lct[2] == ':') << lct;
    EXPECT_TRUE(entry->GetBool("online"));
    EXPECT_EQ(entry->GetSFSArray("messages")->GetSFSObject(0)->GetUtfString("m"), "hello");
    // The sender gets the conversation's row (its last chat time), not its message again.
    ASSERT_EQ(Gcm(a).size(), 1u);
    auto own = Gcm(a)[0]->GetSFSObject("private")->GetSFSArray("ul")->GetSFSObject(0);
    // Without "type" and "messages" the row only updates the list, so a does not see its own text
    // twice.
    EXPECT_FALSE(own->ContainsKey("type"));
    EXPECT_FALSE(own->ContainsKey("messages"));
    EXPECT_EQ(own->GetUtfString("userId"), Name(b));
    EXPECT_EQ(own->GetUtfString("lct"), lct);
    // The unread total is also published as a string in the user variable "nc", apart from the
    // row's "uc". Opening the conversation has to bring it down too.
    EXPECT_EQ(UserOf(b).ObjectVar("nc")->GetUtfString("umc"), "1");
    // Opening the conversation clears its unread count and says whether a block exists.
    Ext(b, "$SPC", {{"userId", Name(a)}});
    auto center = Gcm(b).back()->GetSFSObject("private")->GetSFSArray("ul")->GetSFSObject(0);
    EXPECT_EQ(center->GetUtfString("type"), "center");
    EXPECT_FALSE(center->GetBool("b"));
    EXPECT_EQ(center->GetSFSArray("messages")->Size(), 1u);
    EXPECT_EQ(UserOf(b).ObjectVar("nc")->GetUtfString("umc"), "0");
    // Deleting is for the sender only.
    Ext(b, "$DPM", {{"userId", Name(a)}});
    Ext(b, "$SPC", {{"userId", Name(a)}});
    EXPECT_EQ(Gcm(b)
                  .back()
                  ->GetSFSObject("private")
                  ->GetSFSArray("ul")
                  ->GetSFSObject(0)
                  ->GetSFSArray("messages")
                  ->Size(),
              0u);
    Ext(a, "$SPC", {{"userId", Name(b)}});
    EXPECT_EQ(Gcm(a)
                  .back()
                  ->GetSFSObject("private")
                  ->GetSFSArray("ul")
                  ->GetSFSObject(0)
                  ->GetSFSArray("messages")
                  ->Size(),
              1u);
    // The open panel lists the conversation.
    Ext(a, "$OCGC", {{"open", true}, {"userId", Name(b)}});
    // With a userId the opened conversation comes as one more packet after the list, so the list
    // is next to last and the "center" packet is last.
    auto list = Gcm(a).at(Gcm(a).size() - 2)->GetSFSObject("private")->GetSFSArray("ul");
    ASSERT_EQ(list->Size(), 1u);
    EXPECT_EQ(list->GetSFSObject(0)->GetUtfString("userId"), Name(b));
    EXPECT_EQ(
        Gcm(a).back()->GetSFSObject("private")->GetSFSArray("ul")->GetSFSObject(0)->GetUtfString(
            "type"),
        "center");
}

TEST_F(GlobalChatTest, EveryRefusalOfAPrivateMessageHasItsNotice) {
    // One way to be refused: arrange breaks a single condition, and notice is what the sender must
    // then be told.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string notice;  // "" = dropped silently
    };
    // Changes one key on a copy of the user's settings and sets the whole object again, so the
    // other keys keep their values and the current object is not edited in place.
    auto setting = [&](SessionId s, const char* key, int value) {
        auto settings = std::make_shared<SFSObject>(*UserOf(s).ObjectVar("settings"));
        settings->PutInt(key, value);
        zone.SetUserVariables(UserOf(s), {{"settings", SFSValue::Object(settings), false}});
    };
    const Case cases[] = {
        {"muted everywhere",
         [&] {
             zone.SetUserVariables(UserOf(a), {{"isSilent", SFSValue::Int(2), false}});
         },
         "Adminler tarafından mesaj yazmanız geçici bir süre için engellenmiştir."},
        {"own private chat off", [&] { setting(a, "privateChat", 0); },
         "Özel Sohbet ayarınız kapalı!\nAyarlar bölümünden Özel Sohbet özelliğini açmalısınız."},
        {"the receiver's private chat off", [&] { setting(b, "privateChat", 0); }, ""},
        {"the sender blocked the receiver",
         [&] { zone.FindAccount(Name(a))->blocked[Name(b)] = true; },
         "Sohbet edebilmeniz için kişinin engelini kaldırmalısınız."},
        {"the receiver blocked the sender",
         [&] { zone.FindAccount(Name(b))->blocked[Name(a)] = true; },
         "Sizi engellediği için bu kişiyle sohbet edemezsiniz."},
        {"under 30 games", [&] { zone.FindAccount(Name(a))->playedGames = 29; },
         "Oyun sayınız 30 altında olduğu için bu özelliği kullanamazsınız. VIP satın alarak bu "
         "limiti kaldırabilirsiniz."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one zone, so each starts by restoring everything that any case changes.
        // Otherwise the mute from the first case would still refuse the second, with the wrong
        // notice.
        zone.SetUserVariables(UserOf(a), {{"isSilent", SFSValue::Int(0), false}});
        setting(a, "privateChat", 1);
        setting(b, "privateChat", 1);
        zone.FindAccount(Name(a))->blocked = Json::object();
        zone.FindAccount(Name(b))->blocked = Json::object();
        zone.FindAccount(Name(a))->playedGames = 30;
        c.arrange();
        // Cleared after arranging, so packets from the setup or from the previous case cannot
        // count as this case's result.
        outbox.Clear();
        Ext(a, "$PCM", {{"receiverId", Name(b)}, {"m", "hi"}});
        // The vibration is bound by the same conditions as the message. For the silent case
        // neither request may produce a notice.
        Ext(a, "$V", {{"receiver", Name(b)}});
        EXPECT_TRUE(Gcm(b).empty());
        EXPECT_TRUE(outbox.Extension(b, "$V").empty());
        EXPECT_EQ(Notice(a), c.notice);
    }
}

TEST_F(GlobalChatTest, VibrationOncePerFiveSecondsPerPair) {
    Ext(a, "$V", {{"receiver", Name(b)}});
    // The clock has not moved since the first request, so this one is dropped.
    Ext(a, "$V", {{"receiver", Name(b)}});
    ASSERT_EQ(outbox.Extension(b, "$V").size(), 1u);
    EXPECT_EQ(outbox.Extension(b, "$V")[0]->GetUtfString("sender"), Name(a));
    // Exactly 5000 ms is already enough: the pause ends at the limit, not after it.
    clock.Advance(5000);
    Ext(a, "$V", {{"receiver", Name(b)}});
    EXPECT_EQ(outbox.Extension(b, "$V").size(), 2u);
}

// The store goes into the state file and comes back in a new server: history, unread counts,
// the closed channel and the complaints; ids go on from where they were. A scenario load empties
// it.
TEST_F(GlobalChatTest, TheStoreSurvivesARestartThroughTheStateFile) {
    // Public messages from a closed panel are dropped, so a has to open it before writing history.
    Ext(a, "$OCGC", {{"open", true}, {"userId", ""}});
    Ext(a, "$GCM", {{"m", "ilk"}});
    Ext(a, "$GCM", {{"m", "ikinci"}});
    Ext(a, "$PCM", {{"receiverId", Name(b)}, {"m", "özel"}});
    // Snapshot with the ids of the two public messages, used for the complaint and for the id
    // check at the end.
    const Json before = (*zone.Extensions().FindControl("chat_store"))(zone, Json::object());
    Ext(b, "$SCC", {{"mid", before["public"][0]["id"]}, {"t", 3}, {"p", false}});
    zone.FindUser(UserOf(a).id)->privilege = 4;
    Ext(a, "$GCC", {{"cmd", "#kapat"}});
    // Taken after the last change; the restored store must equal this in full.
    const Json saved = (*zone.Extensions().FindControl("chat_store"))(zone, Json::object());

    const std::string dir = ::testing::TempDir() + "kolvar-chat-restart";
    // A run that stopped at a failed ASSERT leaves its directory behind, so it is removed before
    // use.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    StateStore store(dir + "/state.json");
    ASSERT_EQ(store.OpenKey(), "");
    // Accounts and extension sections are saved together; the new server needs the first for B's
    // sign-in and the second for the chat.
    ASSERT_EQ(store.Save(zone.Accounts().All(), zone.Extensions().SaveSections()), "");

    ServerClock clock2;
    clock2.SetManual();
    Random random2{7};
    Journal journal2;
    Outbox outbox2;
    // This zone has its own clock, random source, journal and outbox, so whatever matches the old
    // store can only have come through the file.
    Zone again(clock2, random2, journal2, outbox2);
    std::map<std::string, Account> accounts;
    Json sections;
    ASSERT_EQ(store.Load(accounts, &sections), "");
    // The accounts are moved out, so the map is not used again. The sections are not moved,
    // because a second zone reads them below.
    for (auto& [name, account] : accounts) again.Accounts().Put(std::move(account));
    // Here the sections are handed over before the chat is installed; installedFirst does it the
    // other way round, and both orders must give the same store.
    again.Extensions().SetSavedSections(sections);
    InstallGlobalChat(again);
    const Json restored = (*again.Extensions().FindControl("chat_store"))(again, Json::object());
    EXPECT_EQ(restored, saved);
    EXPECT_FALSE(restored["channelOpen"].get<bool>());
    ASSERT_EQ(restored["complaints"].size(), 1u);
    // The same when the area was installed before the file was read.
    Zone installedFirst(clock2, random2, journal2, outbox2);
    InstallGlobalChat(installedFirst);
    installedFirst.Extensions().SetSavedSections(sections);
    EXPECT_EQ(
        (*installedFirst.Extensions().FindControl("chat_store"))(installedFirst, Json::object()),
        saved);

    // B signs in to the new server: the conversation with its unread count is still there.
    const std::string nameB = Name(b);
    const SessionId s = nextSession++;
    // Ext sends to the fixture's zone, so the handshake, the login and the requests are given to
    // the new zone directly.
    again.Connected(s, "127.0.0.1");
    auto hs = SFSObject::NewInstance();
    hs->PutUtfString("api", "1.8.6");
    again.Received(s, System(0, hs));
    auto login = SFSObject::NewInstance();
    login->PutUtfString("zn", "Kolvar");
    // The login name is the prefix plus the stored account name, which brings back B's account
    // instead of creating a new guest.
    login->PutUtfString("un", "Misafir_" + nameB);
    login->PutUtfString("pw", "");
    login->PutSFSObject("p", GuestData());
    again.Received(s, System(1, login));
    again.Received(s, Extension("$OCGC", JsonToSfsObjectOrEmpty({{"open", true}, {"userId", ""}})));
    auto gcm = outbox2.Extension(s, "$GCM");
    ASSERT_EQ(gcm.size(), 2u);
    EXPECT_EQ(gcm[0]->GetSFSObject("public")->GetSFSArray("messages")->Size(), 2u);
    auto ul = gcm[1]->GetSFSObject("private")->GetSFSArray("ul");
    ASSERT_EQ(ul->Size(), 1u);
    // B never opened the conversation before the restart, so the one message from a still counts
    // as unread.
    EXPECT_EQ(ul->GetSFSObject(0)->GetInt("uc"), 1);

    // The channel was saved closed, so B needs staff rights to open it before the next message can
    // be stored.
    again.FindUserByName(nameB)->privilege = 4;
    again.Received(s, Extension("$GCC", JsonToSfsObjectOrEmpty({{"cmd", "#ac"}})));
    again.Received(s, Extension("$GCM", JsonToSfsObjectOrEmpty({{"m", "yeni"}})));
    const Json grown = (*again.Extensions().FindControl("chat_store"))(again, Json::object());
    ASSERT_EQ(grown["public"].size(), 3u);
    // Public and private messages take ids from one counter. If "ikinci" has id 2, the private
    // message has 3 and "yeni" must get at least 4; a counter resumed from the public history
    // alone would give 3 again.
    EXPECT_GT(grown["public"][2]["id"].get<int>(), before["public"][1]["id"].get<int>() + 1)
        << "the private message's id is not given again";

    // The saved sections were handed to this zone earlier; loading a scenario must not fill the
    // store from them again.
    ASSERT_EQ(again.LoadScenario(Json::object()), "");
    const Json emptied = (*again.Extensions().FindControl("chat_store"))(again, Json::object());
    EXPECT_TRUE(emptied["public"].empty());
    EXPECT_TRUE(emptied["complaints"].empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kolvar::server::testing
