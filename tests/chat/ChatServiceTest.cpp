// The chat service's requests, captured by a fake connection whose client model the test fills.

#include <gtest/gtest.h>

#include "chat/ChatService.h"
#include "connection/SmartFoxExtensionCommands.h"
#include "tests/platform/gameserver/ServerRoom.h"
#include "tests/signin/FakeSmartFox.h"

namespace kolvar::chat {
namespace {

using connection::ChatSendResult;
using gameserver::SFSObject;

// The group and the trailing 4 are fixed here because no test depends on them; only the id, the
// name and the game flag vary.
gameserver::RoomPtr Room(std::int32_t id, const std::string& name, bool game) {
    return gameserver::testing::ServerRoom(id, name, "group", game, 4);
}

// GoogleTest builds a new fixture for each test, so a test may change the user, the settings or
// the connection state without affecting the next one.
class ChatServiceTest : public ::testing::Test {
protected:
    // The service's dependencies are assigned before PostConstruct runs. The ids and names differ
    // on purpose: the partner is 42 by id but "1042" by name, so a request that mixes the two up
    // fails.
    void SetUp() override {
        fox->me = std::make_shared<gameserver::User>(7, "1007", true);
        auto settings = SFSObject::NewInstance();
        // These values differ from the defaults the tests expect, such as Arial against Myriad Web
        // Pro, so an assertion can tell which source was used.
        settings->PutUtfString("fontType", "Arial");
        settings->PutUtfString("color", "#12AB34");
        settings->PutUtfString("nickColor", "#FF000080");
        fox->settings = std::make_shared<connection::UserSettingsHelper>(settings);
        auto& model = fox->client->ModelForTests();
        // The pointers returned by the model are kept because the tests compare rooms by identity.
        // One room name is a prefix of the other, so a lookup has to match the whole name.
        salon = model.AddOrUpdateRoom(Room(1, "caylak", false));
        table = model.AddOrUpdateRoom(Room(2, "caylak12", true));
        partner = model.AddOrUpdateUser(std::make_shared<gameserver::User>(42, "1042"));
        service.SmartFoxService = fox;
        service.SmartFoxConnectionLost = lost;
        service.PostConstruct();
    }
    void MakeVip() { fox->me->SetVariable(gameserver::Variable::Bool("isVip", true)); }
    // Needs at least one captured request, and std::get throws if the last one is of another kind.
    // The reference points into fox->sent, so finish with it before sending again.
    const gameserver::PublicMessageRequest& LastPublic() {
        return std::get<gameserver::PublicMessageRequest>(fox->sent.back());
    }
    // Sorted so that comparisons don't depend on the order in which the object lists its keys.
    static std::vector<std::string> Keys(const SFSObject& o) {
        auto keys = o.Keys();
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    std::shared_ptr<signin::testing::FakeSmartFox> fox =
        std::make_shared<signin::testing::FakeSmartFox>();
    std::shared_ptr<connection::SmartFoxConnectionLostSignal> lost =
        std::make_shared<connection::SmartFoxConnectionLostSignal>();
    ChatService service;
    gameserver::RoomPtr salon, table;
    gameserver::UserPtr partner;
};

TEST_F(ChatServiceTest, TableMessageCarriesOnlyTheLookAndSalonMessageIsStatic) {
    EXPECT_EQ(service.Send(table, "selam"), ChatSendResult::Sent);
    const auto& atTable = LastPublic();
    EXPECT_EQ(atTable.message, "selam");
    EXPECT_EQ(atTable.room, table);
    // Exact equality on the sorted keys, so an extra key such as roomType would fail here.
    EXPECT_EQ(Keys(*atTable.params), (std::vector<std::string>{"color", "fontType", "nickColor"}));

    auto vo = std::make_shared<connection::RoomVO>();
    vo->Name = "caylak";
    // The RoomVO carries just a name, which the service resolves to the model's room. The outer
    // spaces must survive untrimmed.
    EXPECT_EQ(service.Send(vo, " iyi oyunlar "), ChatSendResult::Sent);
    const auto& inSalon = LastPublic();
    EXPECT_EQ(inSalon.room, salon);
    EXPECT_EQ(inSalon.message, " iyi oyunlar ");
    EXPECT_EQ(inSalon.params->GetUtfString("roomType"), "static");
    // Besides roomType this leaves three entries, as many as the look has at a table.
    EXPECT_EQ(inSalon.params->Size(), 4u);
}

TEST_F(ChatServiceTest, LookIsTheVipsOwnOtherwiseTheDefaults) {
    // The first three fields are inputs and the last three are what must be sent. The font input
    // stays Arial from SetUp, so the last row shows that bad colours are replaced without losing
    // the font.
    struct Case {
        bool vip;
        std::string color, nickColor;  // what the settings hold
        std::string font, sentColor, sentNick;
    };
    const Case cases[] = {
        {false, "#12AB34", "#FF000080", "Myriad Web Pro", "#000000", "#000000"},
        {true, "#12AB34", "#FF000080", "Arial", "#12AB34", "#FF000080"},
        // A colour that is not plain hex would reach receivers' markup: the default goes instead.
        {true, "#12AB34><b>", "red", "Arial", "#000000", "#000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color + " vip=" + std::to_string(c.vip));
        // Set on every row, false included, because the rows share one user.
        fox->me->SetVariable(gameserver::Variable::Bool("isVip", c.vip));
        fox->settings->SetColor(c.color);
        fox->settings->SetNickColor(c.nickColor);
        // ASSERT stops the test here, since after a failed send back() would read an earlier row's
        // request or an empty container.
        ASSERT_EQ(service.Send(partner, "x"), ChatSendResult::Sent);
        const auto& sent = std::get<gameserver::PrivateMessageRequest>(fox->sent.back());
        EXPECT_EQ(sent.params->GetUtfString("fontType"), c.font);
        EXPECT_EQ(sent.params->GetUtfString("color"), c.sentColor);
        EXPECT_EQ(sent.params->GetUtfString("nickColor"), c.sentNick);
    }
}

TEST_F(ChatServiceTest, VipWithoutSettingsKeysSendsTheDefaults) {
    MakeVip();
    // The helper is replaced after PostConstruct, so this passes only if the service reads the
    // current settings when sending.
    fox->settings = std::make_shared<connection::UserSettingsHelper>(SFSObject::NewInstance());
    ASSERT_EQ(service.Send(table, "x"), ChatSendResult::Sent);
    EXPECT_EQ(LastPublic().params->GetUtfString("fontType"), "Myriad Web Pro");
    EXPECT_EQ(LastPublic().params->GetUtfString("color"), "#000000");
}

TEST_F(ChatServiceTest, PrivateMessageGoesByNumericIdAndBuzzByName) {
    // The string is the user's name, which has to be resolved to id 42 for the private message.
    EXPECT_EQ(service.Send(std::string("1042"), "merhaba"), ChatSendResult::Sent);
    const auto& message = std::get<gameserver::PrivateMessageRequest>(fox->sent.back());
    EXPECT_EQ(message.recipientId, 42);
    EXPECT_EQ(message.message, "merhaba");

    EXPECT_EQ(service.SendVibration(std::string("1042")), ChatSendResult::Sent);
    const auto& buzz = std::get<gameserver::ExtensionRequest>(fox->sent.back());
    EXPECT_EQ(buzz.command, "$V");
    EXPECT_EQ(buzz.room, nullptr);
    // Unlike the private message, the buzz identifies its receiver by name, and the size check
    // below keeps the look out of it.
    EXPECT_EQ(buzz.params->GetUtfString("receiver"), "1042");
    EXPECT_EQ(buzz.params->Size(), 1u);
}

TEST_F(ChatServiceTest, UnknownAddressOrLostConnectionSendsNothing) {
    auto unknownSalon = std::make_shared<connection::RoomVO>();
    unknownSalon->Name = "yok";
    EXPECT_EQ(service.Send(unknownSalon, "x"), ChatSendResult::None);
    // The typed empty pointer selects the room overload, which must accept null and report None.
    EXPECT_EQ(service.Send(gameserver::RoomPtr{}, "x"), ChatSendResult::None);
    EXPECT_EQ(service.Send(std::string("1999"), "x"), ChatSendResult::None);
    EXPECT_EQ(service.SendVibration(std::string("1999")), ChatSendResult::None);
    EXPECT_TRUE(fox->sent.empty());

    // While down the connection would drop the request: the caller must not think it left.
    fox->connected = false;
    // The same table and partner are accepted in other tests, so the lost connection alone
    // explains None here.
    EXPECT_EQ(service.Send(table, "x"), ChatSendResult::None);
    EXPECT_EQ(service.Send(partner, "x"), ChatSendResult::None);
    EXPECT_EQ(service.SendVibration(partner), ChatSendResult::None);
    EXPECT_TRUE(fox->sent.empty());
}

TEST_F(ChatServiceTest, StoreStaysEmptyAndClearsOnConnectionLoss) {
    // Adding a chat stores nothing, and looking up a missing one returns null without creating an
    // entry.
    service.AddPrivateChat(partner, fox->me, "selam", SFSObject::NewInstance());
    EXPECT_EQ(service.GetPrivateChat(partner), nullptr);
    EXPECT_TRUE(service.GetPrivateChats().empty());

    auto chat = std::make_shared<connection::PrivateChatVO>();
    // GetPrivateChats hands out the store itself, so the test can plant an entry directly, keyed
    // by user name.
    service.GetPrivateChats()["1042"] = chat;
    EXPECT_EQ(service.GetPrivateChat(std::string("1042")), chat);
    lost->Dispatch("idle", nullptr);
    EXPECT_TRUE(service.GetPrivateChats().empty());

    // Planted again because the connection loss emptied the store. ClearChat takes the user and
    // must find the entry under the name "1042".
    service.GetPrivateChats()["1042"] = chat;
    service.ClearChat(partner);
    EXPECT_TRUE(service.GetPrivateChats().empty());
}

}  // namespace
}  // namespace kolvar::chat
