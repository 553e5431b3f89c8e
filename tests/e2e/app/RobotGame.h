#pragma once
// A whole robot game through the real client against the in-process server: a new guest signs
// in, sits down in a salon (play now at two seats; a new pairs table at four), robots take the
// free seats, and the local player taps its cards on the board (lift, then play; a capture when it
// can) until the game's end. The dealer is seeded or given the decks, so a game is the same every
// run. Counts what the server sent; callers look at the board through the hooks. Free of the test
// framework: the end-to-end test and the benchmark share it.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/standins/StandInSignin.h"
#include "cardgame/CardView.h"
#include "cardgame/CreateGameView.h"
#include "cardgame/GameView.h"
#include "cardgame/GameViewMediator.h"
#include "cardgame/HiddenCardsView.h"
#include "cardgame/KolvarBootstrap.h"
#include "cardgame/KolvarContext.h"
#include "connection/ConnectionRegistry.h"
#include "connection/IRoomService.h"
#include "connection/RoomNavigation.h"
#include "connection/SmartFoxSignals.h"
#include "lobby/HomeView.h"
#include "lobby/RoomView.h"
#include "server/table/TableArea.h"
#include "table/GameInterfaceSignals.h"
#include "table/IIngameModel.h"
#include "table/IngameView.h"
#include "tests/e2e/app/InProcessClient.h"

namespace kolvar::app::testing {

class RobotGame {
public:
    using Board = cardgame::GameViewMediator;

    // One salon and a table area whose robots play at once, with a 1 s countdown.
    static server::Json Scenario() {
        return server::Json::parse(R"({
            "salons": [{"name": "caylakvesk", "indexNo": 1, "mIndexNo": 1, "min_entery": 0,
                        "title": "Çaylak", "bet_range": "100-1000"}],
            "table": {"fastRobots": true, "countdownSeconds": 1}})");
    }
    static void InstallTable(server::Zone& zone) { server::InstallTableArea(zone, {true}); }

    explicit RobotGame(InProcessClient& client) : client_(client) {}

    server::Json Control(server::Json args) {
        args["id"] = ++controlId_;
        return client_.server->Execute(args);
    }
    server::Json Table(server::Json args) {
        args["op"] = "table";
        args["table"] = tableName;
        return Control(args);
    }
    inject::Context& CardGame() {
        auto* root = client_.scene.FindByName(cardgame::KolvarBootstrap::kObjectName);
        return *root->Find<cardgame::KolvarBootstrap>()->Context();
    }
    std::shared_ptr<framework::IViewManagerService> CardViews() {
        return CardGame().Injection().Get<framework::IViewManagerService>();
    }
    Board* TheBoard() {
        auto views = CardViews();
        auto* view = views ? views->GetOnly<cardgame::GameView>() : nullptr;
        return view ? dynamic_cast<Board*>(view->ViewMediator()) : nullptr;
    }
    bool HiddenCardsShown() {
        auto views = CardViews();
        return views && views->GetOnly<cardgame::HiddenCardsView>();
    }
    // The centre's cards are on their way to a stack.
    static bool Sweeping(Board& board) {
        const auto& middle = board.View->CenterCardContainer->Object();
        for (std::size_t i = 0; i < middle.ChildCount(); ++i)
            if (middle.Child(i)->Name().ends_with(Board::kQueuedSuffix)) return true;
        return false;
    }

    // Signs a new guest in and seats it in the salon: at two seats through play now, at four at
    // a new pairs table. The dealer gets `decks` for the first hands (else the seed's shuffle);
    // then robots take the free seats. What failed, or empty.
    std::string SitDownWithRobots(int seats, std::uint64_t seed, const server::Json& decks = {}) {
        if (!Control({{"op", "seed"}, {"seed", seed}})["ok"]) return "seed";
        client_.Build();
        if (!client_.PumpUntil([&] { return client_.Shown<LoginView>() != nullptr; }))
            return "no sign-in screen";
        client_.loop.AdvanceFrames(2);
        client_.Shown<LoginView>()->GuestLoginButton->Press();
        if (!client_.PumpUntil([&] { return client_.Shown<lobby::HomeView>() != nullptr; }))
            return "no home screen";
        client_.Get<connection::SmartFoxExtensionResponseSignal>()->AddListener(
            [&](const std::string& cmd, const gameserver::SFSObjectPtr& p,
                const gameserver::EventPtr&) { OnMessage(cmd, p); });
        auto rooms = client_.Get<connection::IRoomService>();
        connection::ConnectionRegistry::nextRoomGroup = "caylakvesk";
        connection::RoomNavigation::Next();
        if (!client_.PumpUntil([&] {
                return rooms->CurrentRoom() && rooms->CurrentRoom()->Name() == "caylakvesk";
            }))
            return "not in the salon";
        if (seats == 2) {
            rooms->PlayNow();
        } else if (auto error = OpenPairsTable(); !error.empty()) {
            return error;
        }
        if (!client_.PumpUntil([&] { return client_.Shown<table::IngameView>() != nullptr; }))
            return "no table screen";
        screen = client_.Shown<table::IngameView>();
        tableName = screen->Room->Name();
        if (screen->Room->MaxUsers() != seats) return "a table of another size";
        model = client_.Get<table::IIngameModel>();
        if (!client_.PumpUntil([&] { return model->Slot() > 0; })) return "no seat";
        // A short game: one or two hands.
        if (!Table({{"do", "set"}, {"gs", 21}})["ok"]) return "game length";
        if (!decks.is_null() && !Table({{"do", "deck"}, {"decks", decks}})["ok"]) return "decks";
        if (!Table({{"do", "robots"}})["ok"]) return "robots";
        return "";
    }

    // As a person opens a pairs table: the salon's create button, the dialog's stake, the pairs
    // option and the robots' switch, then accept. The dialog's winning score stays 101; the short
    // game's score is set after the seat.
    std::string OpenPairsTable() {
        if (!client_.PumpUntil([&] {
                auto* salon = client_.Shown<lobby::RoomView>();
                return salon && salon->Object()->ActiveInHierarchy();
            }))
            return "no salon screen";
        client_.loop.AdvanceFrames(2);
        client_.Shown<lobby::RoomView>()->CreateGameButton->Press();
        auto cardViews = CardViews();
        cardgame::CreateGameView* dialog = nullptr;
        if (!client_.PumpUntil([&] {
                return (dialog = cardViews->GetOnly<cardgame::CreateGameView>()) != nullptr;
            }))
            return "no create-table dialog";
        client_.loop.AdvanceFrames(2);
        dialog->BetInputField->SetText("100");
        dialog->UITypeToggle->SetIsOn(true);
        if (!dialog->BotsSwitcher->Checked) dialog->BotsSwitcher->OnButtonClicked();
        if (onPicture) onPicture("pairs-create-table.png");
        dialog->AcceptButton->Press();
        return "";
    }

    // A capture when the hand has one, else the first card that is not a jack.
    static cardgame::CardView* Choose(const std::vector<cardgame::CardView*>& hand,
                                      const std::vector<int>& centre) {
        if (hand.empty()) return nullptr;
        if (!centre.empty()) {
            for (auto* c : hand)
                if (Rank(c->Card.Value) == Rank(centre.back())) return c;
            for (auto* c : hand)
                if (Rank(c->Card.Value) == 11) return c;
        }
        for (auto* c : hand)
            if (Rank(c->Card.Value) != 11) return c;
        return hand.front();
    }
    static int Rank(int value) { return (value - 1) % 13 + 1; }

    // Plays until the game's "$GF", tapping a card at each turn of the local player with the
    // board idle. onFrame sees the board every frame, onMyTurn before each play.
    bool PlayToTheEnd(std::chrono::seconds limit = std::chrono::seconds(240)) {
        const int finished = received["$GF"];
        return client_.PumpUntil(
            [&] {
                if (received["$GF"] > finished) return true;
                Board* board = TheBoard();
                if (!board) return false;
                if (onFrame) onFrame(*board);
                const bool myTurn = model->ActiveSlot() == model->Slot() &&
                                    !board->Queue().Running() && board->Queue().Waiting() == 0;
                if (!myTurn) return false;
                if (onMyTurn) onMyTurn(*board);
                const auto t = Table({{"do", "read"}});
                auto* card = Choose(board->CardsAt(table::IngamePlayerPosition::Bottom),
                                    t["centre"].get<std::vector<int>>());
                if (!card) return false;
                board->OnCardClicked(*card, false);  // lifts it
                board->OnCardClicked(*card, false);  // plays it
                ++myPlays;
                return false;
            },
            limit);
    }

    // The end panel's accept makes the table idle; true once the next game's countdown came.
    bool StartNextGame(std::chrono::seconds limit = std::chrono::seconds(30)) {
        const int before = countdowns;
        client_.Get<table::GameIdleSignal>()->Dispatch();
        return client_.PumpUntil([&] { return countdowns > before; }, limit);
    }

    std::function<void(Board&)> onFrame, onMyTurn;
    std::function<void(const std::string&)> onPicture;  // a moment worth a picture
    std::string tableName;
    table::IngameView* screen = nullptr;
    std::shared_ptr<table::IIngameModel> model;
    std::map<std::string, int> received, statuses;
    std::map<std::pair<int, std::string>, int> bySeat;  // captures by seat and status
    std::map<int, int> kolvarsBySide;                   // this hand's, by seat parity
    int lastCardSweeps = 0, hands = 0, countdowns = 0, myPlays = 0;
    bool kolvarSeen = false;
    gameserver::SFSObjectPtr chips;   // the last "cup": each seat's chips as the badges show them
    gameserver::SFSObjectPtr finish;  // the last "$GF"

private:
    void OnMessage(const std::string& cmd, const gameserver::SFSObjectPtr& p) {
        ++received[cmd];
        if (!p) return;
        if (cmd == "$PC") {
            const std::string status = p->GetUtfString("status");
            if (!status.empty()) {
                ++statuses[status];
                ++bySeat[{p->GetInt("slotId"), status}];
            }
            if (p->GetInt("lw") > 0) ++lastCardSweeps;
            if (status == "kolvar") {
                kolvarSeen = true;
                ++kolvarsBySide[p->GetInt("slotId") % 2];
            }
            if (auto cup = p->GetSFSObject("cup")) chips = cup;
        }
        if (cmd == "$SFC" && p->GetBool("FRS")) {
            ++hands;
            kolvarsBySide.clear();
        }
        if (cmd == "$SGT") ++countdowns;
        if (cmd == "$GF") finish = p;
    }

    InProcessClient& client_;
    int controlId_ = 0;
};

}  // namespace kolvar::app::testing
