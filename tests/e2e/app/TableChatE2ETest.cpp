// The table chat end to end: the client's scene sits at a table it opened for watchers, a second
// connection watches it; the watcher's arrival, its line and the player's answer from the chat
// drawer cross the in-process local server over loopback.

#include <gtest/gtest.h>

#include "app/standins/StandInSignin.h"
#include "chat/IngameChatPanelView.h"
#include "chat/IngameChatUserItemView.h"
#include "connection/ConnectionRegistry.h"
#include "connection/IRoomService.h"
#include "connection/RoomNavigation.h"
#include "lobby/HomeView.h"
#include "platform/gameserver/GameServerClient.h"
#include "server/table/TableArea.h"
#include "table/IngameView.h"
#include "tests/e2e/app/InProcessServerFixture.h"

namespace kolvar::app::testing {
namespace {

namespace Ev = gameserver::EventType;
using gameserver::SFSObject;

class TableChatE2ETest : public InProcessServerFixture {
protected:
    server::Json Scenario() const override {
        return server::Json::parse(R"({
            "salons": [{"name": "caylakvesk", "indexNo": 1, "mIndexNo": 1, "min_entery": 0,
                        "title": "Çaylak", "bet_range": "100-1000"}],
            "table": {"countdownSeconds": 60}})");
    }
    void MoreAreas(server::Zone& zone) override { server::InstallTableArea(zone, {}); }

    // Frames of the client and the watcher's events, until the condition holds.
    template <typename Condition>
    bool Both(Condition condition) {
        return PumpUntil([&] {
            watcher.ProcessEvents();
            return condition();
        });
    }
    void OnWatcher(const char* type) {
        watcher.AddEventListener(type, [this](const gameserver::Event& e) { seen.push_back(e); });
    }
    const gameserver::Event* Seen(const std::string& type) const {
        for (auto it = seen.rbegin(); it != seen.rend(); ++it)
            if (it->Type == type) return &*it;
        return nullptr;
    }
    static std::vector<std::string> Lines(const base::Handle<engine::ScrollRect>& list) {
        std::vector<std::string> out;
        auto* content = list ? list->Content() : nullptr;
        for (size_t i = 0; content && i < content->Object().ChildCount(); ++i)
            if (auto* text = content->Object().Child(i)->Find<engine::Text>())
                out.push_back(text->GetText());
        return out;
    }
    static bool HasLineEnding(const std::vector<std::string>& lines, const std::string& end) {
        for (const auto& l : lines)
            if (l.size() >= end.size() && l.compare(l.size() - end.size(), end.size(), end) == 0)
                return true;
        return false;
    }

    gameserver::GameServerClient watcher;
    std::vector<gameserver::Event> seen;
};

TEST_F(TableChatE2ETest, PlayerAndWatcherTalkAtTheTable) {
    // The player: a new guest in the salon opens a table that watchers may join and talk at.
    Build();
    ASSERT_TRUE(PumpUntil([&] { return Shown<LoginView>() != nullptr; })) << "no sign-in screen";
    loop.AdvanceFrames(2);
    Shown<LoginView>()->GuestLoginButton->Press();
    ASSERT_TRUE(PumpUntil([&] { return Shown<lobby::HomeView>() != nullptr; })) << "no home";
    auto rooms = Get<connection::IRoomService>();
    connection::ConnectionRegistry::nextRoomGroup = "caylakvesk";
    connection::RoomNavigation::Next();
    ASSERT_TRUE(PumpUntil(
        [&] { return rooms->CurrentRoom() && rooms->CurrentRoom()->Name() == "caylakvesk"; }));
    auto settings = SFSObject::NewInstance();
    settings->PutInt("point", 100);
    settings->PutInt("type", 1);
    settings->PutInt("timer", 15);
    settings->PutInt("gs", 101);
    settings->PutInt("sc", 2);
    auto flags = SFSObject::NewInstance();
    flags->PutBool("cb1", true);  // table chat
    flags->PutBool("cb2", true);  // watchers may write
    settings->PutSFSObject("boolArr", flags);
    rooms->CreateGame(settings);
    ASSERT_TRUE(PumpUntil([&] { return Shown<table::IngameView>() != nullptr; }))
        << "no table screen";
    auto* screen = Shown<table::IngameView>();
    ASSERT_TRUE(PumpUntil([&] { return rooms->CurrentGame() != nullptr; }));
    const std::string tableName = rooms->CurrentGame()->Name();
    loop.AdvanceFrames(2);
    auto* panel =
        screen->ChatPanel ? screen->ChatPanel->Object().Find<chat::IngameChatPanelView>() : nullptr;
    ASSERT_NE(panel, nullptr) << "the table screen has no chat drawer";

    // The watcher: a second guest joins the salon and watches the table.
    for (const char* type :
         {Ev::kConnection, Ev::kLogin, Ev::kRoomJoin, Ev::kRoomGroupSubscribe, Ev::kPublicMessage})
        OnWatcher(type);
    watcher.Connect("127.0.0.1", server->GamePort(), "Kolvar");
    ASSERT_TRUE(Both([&] { return Seen(Ev::kConnection) != nullptr; }));
    auto guest = SFSObject::NewInstance();
    guest->PutBool("isGuest", true);
    watcher.Send(gameserver::LoginRequest{"asd", "", "", guest});
    ASSERT_TRUE(Both([&] { return Seen(Ev::kLogin) && watcher.GetRoomByName("lobby"); }));
    watcher.Send(gameserver::SubscribeRoomGroupRequest{"caylakvesk"});
    ASSERT_TRUE(Both([&] { return Seen(Ev::kRoomGroupSubscribe) != nullptr; }));
    watcher.Send(gameserver::JoinRoomRequest{"caylakvesk"});
    ASSERT_TRUE(Both([&] {
        auto salon = watcher.GetRoomByName("caylakvesk");
        return salon && salon->IsJoined();
    }));
    auto join = SFSObject::NewInstance();
    join->PutUtfString("roomId", tableName);
    join->PutBool("isSpectator", true);
    watcher.Send(gameserver::ExtensionRequest{"$JR", join, nullptr});
    ASSERT_TRUE(Both([&] {
        auto t = watcher.GetRoomByName(tableName);
        return t && t->IsJoined();
    })) << "the watcher did not get into the table";

    // Its arrival shows in the player's table chat and in the watchers' part of the table list.
    ASSERT_TRUE(Both([&] {
        return HasLineEnding(Lines(panel->GameChatScroller), "masaya girdi.</color>") &&
               panel->SpectatorContainer->Object().ChildCount() == 1;
    })) << "no arrival line or watcher row";

    // The watcher writes; a non-VIP's styles come back as the defaults, its markup escaped.
    auto style = SFSObject::NewInstance();
    style->PutUtfString("fontType", "Arial");
    style->PutUtfString("color", "#FF0000");
    style->PutUtfString("nickColor", "#00FF00");
    watcher.Send(gameserver::PublicMessageRequest{"iyi oyunlar <b>", style,
                                                  watcher.GetRoomByName(tableName)});
    ASSERT_TRUE(Both([&] {
        return HasLineEnding(Lines(panel->GameChatScroller),
                             ": <color=#000000>iyi oyunlar <\u200Bb></color>");
    })) << "the watcher's line did not reach the player";

    // The player answers from the drawer; the watcher receives it in the table.
    screen->RoomChatButton->Press();
    loop.AdvanceFrames(40);
    panel->ChatInputField->SetText("hoş geldin");
    panel->SendButton->Press();
    ASSERT_TRUE(Both([&] {
        for (const auto& e : seen)
            if (e.Type == Ev::kPublicMessage && e.GetString("message") == "hoş geldin")
                return e.GetRoom("room") && e.GetRoom("room")->Name() == tableName;
        return false;
    })) << "the player's line did not reach the watcher";
    // The echo of its own line lands in the player's list too.
    EXPECT_TRUE(
        Both([&] { return HasLineEnding(Lines(panel->GameChatScroller), "hoş geldin</color>"); }));
    loop.AdvanceFrames(30);
    SavePicture("table-chat.png");
    watcher.Disconnect();
}

}  // namespace
}  // namespace kolvar::app::testing
