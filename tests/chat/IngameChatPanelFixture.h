/*
 * Puts a user at a table, opens the screen over it and hands tests the steps to drive the drawer:
 * typing, pressing, delivering messages as if they had arrived, and reading back what was sent or
 * written. Bind supplies the services and the view and mediator pairs, and SetUp starts the
 * recording of results. OpenOwnTable has to come after SetUp and before any step that touches the
 * drawer, because table, salon, screen and panel are null until it fills them.
 */
#pragma once
// The table screen with the real chat drawer mounted in it, the chat service over the recording
// connection, and the refusal results recorded.

#include <string>
#include <vector>

#include "chat/ChatService.h"
#include "chat/IngameChatComponents.h"
#include "chat/IngameChatPanelViewMediator.h"
#include "tests/table/TableScreenFixture.h"

namespace kolvar::chat::testing {

using gameserver::RoomPtr;
using gameserver::UserPtr;
using gameserver::Variable;

class IngameChatPanelFixture : public table::testing::TableScreenFixture {
protected:
    void SetUp() override {
        // The component types are registered before the base set-up, so they are known by the time
        // a screen is built from them.
        RegisterIngameChatComponents();
        TableScreenFixture::SetUp();
        // Get resolves through the bindings, so this follows the base set-up. Results are kept in
        // order of arrival, Sent and None as well as the refusals.
        Get<connection::ShowChatResultMessageSignal>()->AddListener(
            [this](connection::ChatSendResult r) { results.push_back(r); });
    }
    void Bind(inject::InjectionBinder& i, inject::MediationBinder& m) override {
        using S = inject::Sharing;
        i.BindSingleton<connection::IChatService, ChatService>(S::Shared);
        // Singletons, so that the listener added in SetUp and the code that dispatches meet on the
        // same signal object.
        i.BindSingleton<connection::ShowChatResultMessageSignal>(S::Shared);
        i.BindSingleton<framework::SystemMessageSignal>(S::Shared);
        m.Bind<IngameChatPanelView, IngameChatPanelViewMediator>();
        m.Bind<IngameChatUserItemView, IngameChatUserItemViewMediator>();
    }

    // name is the login name, used for seating; screenName is what the chat lines show. Person(30,
    // "1030", "Ali") writes lines that begin with Ali.
    static UserPtr Person(std::int32_t id, const std::string& name, const std::string& screenName,
                          std::int16_t privilege = 1) {
        auto user = std::make_shared<gameserver::User>(id, name, false);
        user->SetVariable(Variable::String("screenName", screenName));
        user->SetPrivilegeId(privilege);
        return user;
    }
    // Puts a user into the table: seated when seat > 0, else watching.
    void Enter(const RoomPtr& table, const UserPtr& user, std::int32_t seat = 0) {
        // A watcher gets player id -1. Seat and id are set before AddUser, so the room receives a
        // finished user. No enter-room signal is dispatched here; a test that wants the arrival
        // announced does that itself.
        user->SetPlayerId(table->Id(), static_cast<std::int16_t>(seat > 0 ? seat : -1));
        if (seat > 0) table::testing::SeatIn(table, seat, user->Name());
        table->AddUser(user);
    }
    // The signed-in user seated at seat 1 of a four-seat table it owns, and the screen open.
    void OpenOwnTable(std::int32_t ownerSeat = 1) {
        // With ownerSeat 2 the signed-in user still sits at seat 1 but does not own the table.
        table = table::testing::MakeTable("T12", 4, 1500, 20, 0, ownerSeat);
        salon = table::testing::MakeRoom(3, "caylak", false, 200);
        rooms->salon = salon;
        auto me = smartFox->me;
        me->SetVariable(Variable::String("screenName", "Ben"));
        Enter(table, me, 1);
        screen = Open(table);
        // The frames run before the look-up, since Panel can only find what the screen has mounted
        // by then.
        loop.AdvanceFrames(2);
        panel = Panel();
    }
    // Null when no screen is open, when the screen has no chat panel, or when the panel carries no
    // such view.
    IngameChatPanelView* Panel() {
        auto* rect = screen ? screen->ChatPanel.Get() : nullptr;
        return rect ? rect->Object().Find<IngameChatPanelView>() : nullptr;
    }
    void Type(const std::string& text) { panel->ChatInputField->SetText(text); }
    // Presses the button itself with no tap position, so whatever lies on top of it plays no part.
    void Click(const base::Handle<engine::Button>& button) { button->Press(); }
    std::vector<gameserver::PublicMessageRequest> PublicSent() const {
        std::vector<gameserver::PublicMessageRequest> out;
        for (const auto& r : smartFox->sent)
            if (auto* p = std::get_if<gameserver::PublicMessageRequest>(&r)) out.push_back(*p);
        return out;
    }
    // The chat lines of a list, as their texts.
    static std::vector<std::string> Lines(const base::Handle<engine::ScrollRect>& list) {
        // Children are read in order, active or not; those without a text are skipped, and an
        // unset list gives no lines.
        std::vector<std::string> out;
        auto* content = list ? list->Content() : nullptr;
        for (size_t i = 0; content && i < content->Object().ChildCount(); ++i)
            if (auto* text = content->Object().Child(i)->Find<engine::Text>())
                out.push_back(text->GetText());
        return out;
    }
    void PublicMessage(const RoomPtr& room, const UserPtr& sender, const std::string& text,
                       gameserver::SFSObjectPtr data = nullptr) {
        // The data key is present even without data, then holding an empty value.
        auto event = std::make_shared<gameserver::Event>(
            "publicMessage", std::map<std::string, gameserver::EventValue, std::less<>>{
                                 {"data", data ? gameserver::EventValue(data)
                                               : gameserver::EventValue(std::monostate{})}});
        Get<connection::SmartFoxPublicMessageSignal>()->Dispatch(room, sender, text, event);
    }

    RoomPtr table, salon;
    table::IngameView* screen = nullptr;
    IngameChatPanelView* panel = nullptr;
    std::vector<connection::ChatSendResult> results;
};

}  // namespace kolvar::chat::testing
