// The salon room drawn headless at the client's reference size: the table list, the user list
// with staff, a gold VIP, a player at a table and a hidden-to-nobody guest, the salon chat
// collapsed and then open with its lines while typing. The pictures land in
// <build>/screenshots/lobby for people to look at; a few checks make sure the names are drawn.
#include <gtest/gtest.h>

#include <filesystem>

#include "framework/LibraryManager.h"
#include "lobby/RoomUserListViewMediator.h"
#include "platform/gameserver/Event.h"
#include "platform/render/Renderer.h"
#include "tests/lobby/RoomFixture.h"
#include "tests/platform/render/ScreenProbe.h"

namespace kolvar::lobby::testing {
namespace {

namespace fs = std::filesystem;
using namespace render::testing;

class SalonScreenshotTest : public RoomFixture {
public:
    void SetUp() override {
        RoomFixture::SetUp();
        engine::SpriteStore::Default().Clear();
        renderer = render::Renderer::Create(scene, loop, engine::ResourceLocator::Default(),
                                            {.headless = true, .width = 1280, .height = 720});
        framework::LibraryManager::loadAssets();
    }
    void TearDown() override {
        renderer.reset();
        RoomFixture::TearDown();
    }
    void Shoot(const std::string& name) {
        loop.AdvanceFrames(2);
        ASSERT_TRUE(renderer);
        fs::path dir = fs::path(KOLVAR_TEST_OUTPUT_DIR) / "screenshots" / "lobby";
        fs::create_directories(dir);
        EXPECT_TRUE(renderer->SaveScreenshot(dir / (name + ".png"))) << name;
    }
    double TextDrawn(const engine::Text* text) {
        return Drawn(renderer->Screen(), RegionOf(renderer->Screen(), *text->Object(), 2));
    }
    gameserver::UserPtr Member(std::int32_t id, const std::string& name, std::int16_t privilege,
                               std::int64_t chips) {
        auto user = std::make_shared<gameserver::User>(id, "u" + std::to_string(id));
        user->SetPrivilegeId(privilege);
        user->SetVariable(Variable::String("screenName", name));
        auto points = SFSObject::NewInstance();
        points->PutLong("p", chips);
        user->SetVariable(Variable::Object("b_p", points));
        salonRoom->AddUser(user);
        return user;
    }
    std::unique_ptr<render::Renderer> renderer;
};

TEST_F(SalonScreenshotTest, SalonWithUsersAndChat) {
    rooms->salon = salonRoom;
    auto t1 = AddTable(SalonTable(11, "M1"));
    Seat(t1, 1, "u2");
    AddTable(SalonTable(12, "M2", 2));
    AddTable(SalonTable(13, "M3", 4, true));
    Member(2, "Ayşe Yılmaz", 1, 2450000)->SetVariable(Variable::String("Gender", "f"));
    salonRoom->GetUserByName("u2")->SetVariable(Variable::String("roomName", "M1"));
    auto gold = Member(3, "Altın Kemal", 1, 98000000);
    gold->SetVariable(Variable::Bool("isVip", true));
    gold->SetVariable(Variable::Bool("isVipSuper", true));
    auto vip = Member(4, "İpek", 1, 650000);
    vip->SetVariable(Variable::Bool("isVip", true));
    vip->SetVariable(Variable::String("Gender", "f"));
    Member(5, "Yönetici", 3, 1000);
    Member(6, "ılgaz", 0, 15000);
    Member(7, "Operatör Can", 5, 300000);
    Member(8, "Berk", 1, 120000);

    auto* screen = OpenSalon();
    ASSERT_NE(screen, nullptr);
    loop.Advance(1.0);
    Shoot("SalonRoom-Users");
    auto* list = views->GetOnly<RoomUserListView>();
    ASSERT_NE(list, nullptr);
    EXPECT_GT(TextDrawn(list->UserListText.Get()), 0.03);

    // The chat open, a few lines in, typing.
    screen->ChatActivateInRoomViewButton->Press();
    loop.Advance(0.5);
    auto say = [&](const gameserver::UserPtr& from, const std::string& text,
                   const std::string& nick, const std::string& colour) {
        auto event = std::make_shared<gameserver::Event>();
        auto data = SFSObject::NewInstance();
        data->PutUtfString("nickColor", nick);
        data->PutUtfString("color", colour);
        event->Params["data"] = data;
        Get<connection::SmartFoxPublicMessageSignal>()->Dispatch(salonRoom, from, text, event);
    };
    Get<framework::SystemMessageToChatSignal>()->Dispatch("Salon sohbetine hoş geldiniz.");
    say(salonRoom->GetUserByName("u2"), "Selam herkese!", "#F2B630", "#FFFFFF");
    say(gold, "<b>hi</b> kalın olmamalı", "#FF0000><b", "#8CC0F2");
    say(salonRoom->GetUserByName("u8"), "M2 masasına gelen var mı?", "", "");
    screen->ChatActivateButton->Press();
    screen->ChatInput->SetText("Ben geliyorum");
    loop.Advance(0.5);
    Shoot("SalonRoom-ChatOpen");
}

}  // namespace
}  // namespace kolvar::lobby::testing
