/*
 * Connects the zone's game rooms to the table machines: client commands arrive through extension
 * handlers and are passed to the TableMachine of their room, and the machine's events come back
 * through one callback that turns them into room variables and messages. Area holds the shared
 * state, which is the live tables by room id, the robots' chips, the open kick votes and the bars.
 * A table is built on first use and dropped once no connected user is left and no game runs, or
 * when a scenario loads. The registered handlers keep the area alive, while its timers watch it
 * through weak pointers.
 */
#include "server/table/TableArea.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "platform/base/Log.h"
#include "server/Zone.h"
#include "server/table/TableMachine.h"

namespace kolvar::server {

using gameserver::SFSArray;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using gameserver::SFSValue;
using namespace table;

namespace {

// Robot ids count up from here. RobotScreenName subtracts this base again to get an index into the
// list of screen names, so the counter must not start below it.
constexpr std::int32_t kFirstRobot = 900000001;
// Level points for a finished game. The losing side gets some too, so an account's points grow
// with each game it finishes.
constexpr std::int64_t kLevelPointsWin = 10;
constexpr std::int64_t kLevelPointsLoss = 3;

void Refuse(const User& user, const std::string& cmd, const std::string& why) {
    base::Log::Info("server: ", cmd, " from ", user.name, " refused: ", why);
}

// Gives null both for a missing variable and for one of another type, so that callers need a
// single test before they read the object.
SFSObjectPtr ObjectVar(const Room& room, const std::string& name) {
    const RoomVariable* v = room.Var(name);
    const SFSObjectPtr* object = v ? v->value.As<SFSObjectPtr>() : nullptr;
    return object ? *object : nullptr;
}

// The fallback also covers a variable that exists but is not a 32-bit integer.
std::int32_t IntVar(const Room& room, const std::string& name, std::int32_t fallback) {
    const RoomVariable* v = room.Var(name);
    const std::int32_t* value = v ? v->value.As<std::int32_t>() : nullptr;
    return value ? *value : fallback;
}

// Reads the seat from the room's variables and not from the machine, so it also works for seats
// that the machine has not heard of yet. A missing slot and a free one both give an empty string.
std::string SeatHolder(const Room& room, int seat) {
    auto slot = ObjectVar(room, "slot" + std::to_string(seat));
    return slot ? slot->GetUtfString("userName") : "";
}

// Without settings, or without the boolArr object inside them, the flag counts as off, so a
// permission has to be present in the room to be granted.
bool Flag(const Room& room, const char* key) {
    auto settings = ObjectVar(room, "settings");
    auto flags = settings ? settings->GetSFSObject("boolArr") : nullptr;
    return flags && flags->GetBool(key);
}

// "10.000": chips as text with dot groups.
std::string DotGroups(std::int64_t value) {
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -(value + 1) + 1 : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in where the number of digits still to come is a multiple of three: for
        // 12345, i = 2 leaves 3 digits, which gives 12.345. The test on i keeps 123456 from
        // starting with a dot.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back('.');
        out.push_back(digits[i]);
    }
    return negative ? "-" + out : out;
}

// The robot fill of a duel is tested on these ticks alone. With duelRobotMs at 12000 the robot
// comes at the third tick, after 15000 ms, and not at 12000.
constexpr std::int64_t kDuelTickMs = 5000;

// The scenario's "table" switches, for every table of the run.
struct Switches {
    std::vector<std::string> robotNames;  // screen names, used in turn
    bool firstDealerBySeed = false;
    bool lastCardMessage = false;
    MiddleCardsTo middleCards = MiddleCardsTo::CapturingSide;
    bool potRule = true;
    RobotDoubling robotDoubling = RobotDoubling::WhenLeading;
    bool fastRobots = false;
    std::int64_t robotDelayMs = 1500;
    std::int64_t robotJitterMs = 500;
    int countdownSeconds = 10;
    std::int64_t duelRobotMs = 20000;
};

// The words must match exactly. An unknown one throws, and ParseSwitches lets the exception pass
// to whoever loads the scenario.
MiddleCardsTo ParseMiddleCards(const std::string& mode) {
    if (mode == "side") return MiddleCardsTo::CapturingSide;
    if (mode == "everyone") return MiddleCardsTo::Everyone;
    if (mode == "nobody") return MiddleCardsTo::Nobody;
    throw std::invalid_argument("middleCards is side, everyone or nobody");
}

// A wrong value stops the load (the zone then falls back to the default scenario).
Switches ParseSwitches(const Json& scenario, bool fastByOption) {
    Switches w;
    // The option is the starting value. It holds when the scenario has no table object or does not
    // name fastRobots; a fastRobots entry in the scenario overrides it.
    w.fastRobots = fastByOption;
    const auto it = scenario.find("table");
    if (it == scenario.end()) return w;
    const Json& t = *it;
    if (!t.is_object()) throw std::invalid_argument("table is an object of switches");
    auto ms = [&](const char* key, std::int64_t fallback) {
        // The fallback is used only when the key is absent. A value of a type that cannot be
        // converted, such as a string, throws here and stops the load like a number out of range
        // does.
        const std::int64_t v = t.value(key, fallback);
        if (v < 0 || v > 600000) throw std::invalid_argument(std::string(key) + " is 0..600000");
        return v;
    };
    for (const Json& n : t.value("robotNames", Json::array())) {
        const std::string name = n.get<std::string>();
        // size() counts bytes, not letters, so a letter outside ASCII uses up two or more of the
        // 20.
        if (name.empty() || name.size() > 20)
            throw std::invalid_argument("a robot's screen name is 1 to 20 bytes");
        w.robotNames.push_back(name);
    }
    w.firstDealerBySeed = t.value("firstDealerBySeed", false);
    w.lastCardMessage = t.value("lastCardMessage", false);
    w.middleCards = ParseMiddleCards(t.value("middleCards", "side"));
    w.potRule = t.value("potRule", true);
    const std::string doubling = t.value("robotsAcceptDoubles", "leading");
    if (doubling == "leading")
        w.robotDoubling = RobotDoubling::WhenLeading;
    else if (doubling == "always")
        w.robotDoubling = RobotDoubling::Always;
    else if (doubling == "never")
        w.robotDoubling = RobotDoubling::Never;
    else
        throw std::invalid_argument("robotsAcceptDoubles is leading, always or never");
    w.fastRobots = t.value("fastRobots", fastByOption);
    w.robotDelayMs = ms("robotDelayMs", w.robotDelayMs);
    // The jitter is capped at the delay, which must therefore be read first. A delay of 300 with a
    // jitter of 500 ends as 300 and 300.
    w.robotJitterMs = std::min(ms("robotJitterMs", w.robotJitterMs), w.robotDelayMs);
    w.countdownSeconds = t.value("countdownSeconds", w.countdownSeconds);
    if (w.countdownSeconds < 0 || w.countdownSeconds > 600)
        throw std::invalid_argument("countdownSeconds is 0..600");
    w.duelRobotMs = ms("duelRobotMs", w.duelRobotMs);
    return w;
}

// One live table: the machine, and what the area has to remember about it between events. It is
// owned by tables_, so a pointer to it is good only until the entry is erased; timers keep the
// room id and look it up again.
struct Runtime {
    std::int32_t roomId = 0;
    // Copied when the table is built. Find compares it with the present room's name to notice that
    // the id now belongs to another room.
    std::string name;
    std::string group;
    std::unique_ptr<TableMachine> machine;
    // Duel matchmaking: a lone player waits, told every 5 s, until an opponent sits down.
    std::optional<ServerClock::TimerId> duelTimer;
    // Stays set after the first wait has begun, which is how DuelSeatsChanged tells a first wait
    // from one that follows a lost opponent.
    std::int64_t duelWaitStartMs = 0;
    // What the control interface's waits count.
    int handsEnded = 0;
    int gamesEnded = 0;
};

// Keeps the zone by reference, so the zone has to outlive it. It must be owned by a shared_ptr
// before Install or a timer is used, because both derive their pointers from that owner.
class Area : public std::enable_shared_from_this<Area> {
public:
    Area(Zone& zone, TableAreaOptions options) : zone_(zone), options_(options) {}

    void Install();

private:
    // --- Tables ---------------------------------------------------------------------------
    Runtime* Find(std::int32_t roomId) {
        auto it = tables_.find(roomId);
        if (it == tables_.end()) return nullptr;
        // A scenario load may have given the id to another room since.
        Room* room = zone_.FindRoom(roomId);
        // A runtime whose room is gone is still returned. OnEvent and RemoveIfDeserted need it in
        // that case, to see that something is left to clean up.
        if (room && room->name != it->second->name) {
            tables_.erase(it);
            return nullptr;
        }
        return it->second.get();
    }
    Runtime* Ensure(Room& room);
    TableConfig ConfigOf(const Room& room) const;
    void AdoptSeats(Runtime& rt, Room& room);
    void RemoveIfDeserted(std::int32_t roomId);
    void ScheduleDesertCheck(std::int32_t roomId);
    // The first game room among the user's rooms. Watching counts as well as sitting, so callers
    // that care about the seat look at the occupant's playerId afterwards.
    Room* TableOf(const User& user) {
        for (std::int32_t id : user.rooms)
            if (Room* r = zone_.FindRoom(id); r && r->isGame) return r;
        return nullptr;
    }

    // --- Events -----------------------------------------------------------------------------
    void OnEvent(std::int32_t roomId, const TableEvent& e);
    void SyncVariables(Runtime& rt, Room& room);
    void SendSnapshots(Runtime& rt, Room& room, bool firstOfHand, const User* only);
    void SendLaterDeal(Runtime& rt, Room& room);
    void SendPlayed(Runtime& rt, Room& room, const PlayOutcome& out);
    void SendFinished(Runtime& rt, Room& room, const event::Finished& f);
    void SendDoubling(Runtime& rt, Room& room, const event::Doubling& d);
    void SeatRobot(Runtime& rt, Room& room, int seat, const std::string& name);
    void RemoveRobot(const std::string& name);
    void DuelSeatsChanged(Runtime& rt, Room& room);
    void DuelTick(std::int32_t roomId);
    void SendOpponentFound(Runtime& rt, const std::string& to, const std::string& opponent);
    SFSObjectPtr Snapshot(Runtime& rt, Room& room, int seat, bool showHand, bool firstOfHand);
    SFSObjectPtr Cup(Runtime& rt);
    // The seat a recipient sees the table from, and whether the hand is shown.
    std::pair<int, bool> ViewOf(Runtime& rt, const Room& room, const Occupant& o) const;

    // --- Users ------------------------------------------------------------------------------
    std::int64_t Chips(const std::string& user);
    void SetChips(const std::string& user, std::int64_t chips);
    void SetCanLeave(const std::string& user, bool canLeave);
    SFSObjectPtr ResumeTarget(const Runtime* rt, int seat) const;
    void SetHeld(const std::string& user, const Runtime* rt, int seat);
    void AddLevelPoints(const std::string& user, std::int64_t points);
    std::string ScreenName(const std::string& user);
    // The first name is 900000001_R. The number has to stand in front, because SeatRobot reads the
    // user id with atoi, which stops at the underscore.
    std::string NewRobotName() { return std::to_string(nextRobot_++) + "_R"; }

    // --- Requests ---------------------------------------------------------------------------
    void Wrap(const std::string& cmd, bool joinTable);
    bool ReturnToHeldSeat(User& user, const std::string& tableName);
    void AfterSeating(User& user);
    void OnLeave(User& user, Room& room);
    void OnLoginVariables(User& user);
    void HandlePlay(ExtensionRequest& r);
    void HandleScores(ExtensionRequest& r);
    void HandleStartWithRobots(ExtensionRequest& r);
    void HandleDoubling(ExtensionRequest& r);
    void HandleKickRequest(ExtensionRequest& r);
    void HandleKickVote(ExtensionRequest& r);
    void SettleKick(std::int32_t roomId, bool timeUp);
    bool Barred(const User& user, const std::string& tableName) const;

    // --- Control ----------------------------------------------------------------------------
    Json Control(const Json& args);
    Json ReadTable(Runtime& rt);
    // The waits of the control interface: "at_table", "hand_ended", "game_ended", "turn".
    bool ConditionHolds(const std::string& name, const Json& args);
    // A scenario load: every table and robot is gone; the switches are read again.
    void LoadScenario(const Json& scenario);
    std::string RobotScreenName(std::int32_t robotId) const;

    Zone& zone_;
    TableAreaOptions options_;
    Switches switches_;
    std::map<std::int32_t, std::unique_ptr<Runtime>> tables_;
    std::map<std::string, std::int64_t> robotChips_;
    std::set<std::string> removing_;  // robots being taken out by the table itself
    std::int32_t nextRobot_ = kFirstRobot;

    // One open vote about one player. The owner and the voters form the electorate; the player to
    // be removed has no say and appears in neither set.
    struct KickVote {
        std::string owner;
        std::string kicked;
        std::set<std::string> voters;  // the other seated humans
        // Being a set, it shows a second vote by the same user at insertion, and its size compared
        // with voters tells when everybody has answered.
        std::set<std::string> voted;
        int yes = 1;  // the owner's request counts as one
        ServerClock::TimerId timer = 0;
    };
    std::map<std::int32_t, KickVote> votes_;                            // by table
    // Keyed by the room's name, since a join request gives a name and no id. An expired entry is
    // not removed; it just stops matching in Barred.
    std::map<std::pair<std::string, std::string>, std::int64_t> bars_;  // (table, user) -> until
};

constexpr std::int64_t kKickVoteMs = 15000;
constexpr std::int64_t kKickBarMs = 10 * 60 * 1000;

// Builds the rules in layers, where a later one overrides an earlier: the room's settings, then
// the scenario's switches, then the fixed values of a duel. A room without settings keeps the
// defaults of TableConfig for whatever the later layers leave alone.
TableConfig Area::ConfigOf(const Room& room) const {
    TableConfig c;
    auto settings = ObjectVar(room, "settings");
    if (settings) {
        // Type 2 gives four seats; any other number, or none, gives two.
        c.game.seats = settings->GetInt("type", 1) == 2 ? 4 : 2;
        // A negative stake is read as 0, and so is a negative move time on the next line.
        c.stake = std::max<std::int64_t>(settings->GetInt("point", 0), 0);
        c.timerSeconds = std::max(settings->GetInt("timer", 15), 0);
        c.game.winningScore = settings->GetInt("gs", 101);
        c.game.potTable = settings->GetBool("isCanak", false);
        c.duel = settings->GetBool("duello", false);
    }
    // A room for four users is a four-seat table even when its type says otherwise. The duel block
    // at the end still brings it back to 2.
    if (room.maxUsers == 4) c.game.seats = 4;
    c.handsOpenToSpectators = Flag(room, "cb3");
    c.fastRobots = switches_.fastRobots;
    c.robotDelayMs = switches_.robotDelayMs;
    c.robotJitterMs = switches_.robotJitterMs;
    c.firstDealerBySeed = switches_.firstDealerBySeed;
    c.game.lastCardMessage = switches_.lastCardMessage;
    c.game.middleCardsTo = switches_.middleCards;
    c.game.potRule = switches_.potRule;
    c.robotDoubling = switches_.robotDoubling;
    c.countdownSeconds = switches_.countdownSeconds;
    if (c.duel) {
        // A duel: 2 seats, 15 s a move, 51 points, no pot, no spectators, a 5 s countdown.
        c.game.seats = 2;
        c.game.potTable = false;
        c.timerSeconds = 15;
        c.game.winningScore = 51;
        c.countdownSeconds = 5;
    }
    return c;
}

Runtime* Area::Ensure(Room& room) {
    // The one case that gives null. For a game room the caller gets either the table that exists
    // or a new one, with the seats already filled in.
    if (!room.isGame) return nullptr;
    if (Runtime* rt = Find(room.id)) return rt;
    auto rt = std::make_unique<Runtime>();
    rt->roomId = room.id;
    rt->name = room.name;
    rt->group = room.group;
    TableMachine::Hooks hooks;
    const std::int32_t roomId = room.id;
    // The raw pointer suffices because the machine is owned by this area's map. The room id is
    // captured in place of the Runtime, so that each event looks the table up afresh and can find
    // it gone.
    hooks.onEvent = [this, roomId](const TableEvent& e) { OnEvent(roomId, e); };
    hooks.newRobot = [this] { return NewRobotName(); };
    hooks.balanceOf = [this](const std::string& user) { return Chips(user); };
    rt->machine = std::make_unique<TableMachine>(ConfigOf(room), zone_.Clock(), zone_.Rng(), hooks);
    // The pot starts from the room variable that SyncVariables writes, and from 0 when the
    // variable is missing.
    rt->machine->SetPot(IntVar(room, "CKP", 0));
    Runtime& ref = *rt;
    // The table has to be in the map before seats are adopted: OnEvent looks it up there, and
    // events raised while players sit down would otherwise be dropped.
    tables_[room.id] = std::move(rt);
    if (ref.machine->Config().duel) {
        auto settings = ObjectVar(room, "settings");
        // A copy is needed because the variable shares its object. Changing it in place would
        // alter the room's own value, and the comparison below would then find no difference.
        auto fixed = settings ? std::make_shared<SFSObject>(*settings) : SFSObject::NewInstance();
        // The time, the score and the pot switch repeat the duel values of ConfigOf. The machine
        // plays by those and the room shows these, so the two places must be changed together.
        fixed->PutInt("timer", 15);
        fixed->PutInt("gs", 51);
        fixed->PutBool("isCanak", false);
        fixed->PutInt("sc", 0);
        fixed->PutBool("sa", false);
        fixed->PutBool("isSpectator", false);
        if (!settings || !(*settings == *fixed))
            zone_.SetRoomVariables(room, {{"settings", SFSValue::Object(fixed), false, true}});
    }
    // Covers the players who were seated before the runtime existed. AfterSeating takes care of
    // those who come later, and leaves that step out when this call has just been made.
    AdoptSeats(ref, room);
    return &ref;
}

// Seats taken through the lobby's requests (slot variables) that the table does not know yet.
void Area::AdoptSeats(Runtime& rt, Room& room) {
    for (int s = 1; s <= rt.machine->SeatCount(); ++s) {
        const std::string holder = SeatHolder(room, s);
        // A seat the machine already knows with the same holder is passed over, so running this
        // again does not seat anyone twice.
        if (holder.empty() || rt.machine->SeatOf(holder) == s) continue;
        User* u = zone_.FindUserByName(holder);
        // The slot variable can name a user who has left the zone or the room. Such a seat is not
        // handed to the machine.
        if (!u || !room.Find(u->id)) continue;
        // Session 0 marks a robot, as set in SeatRobot; a person at the table has a session.
        rt.machine->Sit(holder, s, u->session == 0);
    }
}

void Area::ScheduleDesertCheck(std::int32_t roomId) {
    // Never from inside the machine's own callbacks: it may be destroyed.
    std::weak_ptr<Area> weak = weak_from_this();
    // The delay of 0 puts the check off until the present call has returned. The weak pointer
    // allows for the area being gone by then.
    zone_.Clock().Schedule(0, [weak, roomId] {
        if (auto self = weak.lock()) self->RemoveIfDeserted(roomId);
    });
}

// Everything is looked up again here, so several checks may be queued for one table: the first
// that finds it deserted removes it, and the rest find nothing to do.
void Area::RemoveIfDeserted(std::int32_t roomId) {
    Runtime* rt = Find(roomId);
    Room* room = zone_.FindRoom(roomId);
    if (!room) {
        if (rt) tables_.erase(roomId);
        return;
    }
    // A running game keeps its table even when nobody connected is left, because a player may
    // still come back to a held seat. SendFinished queues another check when the game is over.
    if (!rt || rt->machine->Running()) return;
    // One occupant with a session is enough to keep the table, whether seated or watching.
    for (const auto& o : room->occupants)
        if (User* u = zone_.FindUser(o.userId); u && u->session != 0) return;
    // The names are gathered first, since taking users out changes the occupant list that this
    // loop walks.
    std::vector<std::string> robots;
    for (const auto& o : room->occupants)
        if (User* u = zone_.FindUser(o.userId)) robots.push_back(u->name);
    rt->machine->Shutdown();
    for (const auto& name : robots) RemoveRobot(name);
    tables_.erase(roomId);
    // Removing the last robot may have removed the room as well, so it is looked up by id again
    // and the old pointer is not used.
    if (zone_.FindRoom(roomId)) zone_.RemoveRoom(roomId);
}

// --- Users ------------------------------------------------------------------------------------

std::int64_t Area::Chips(const std::string& user) {
    // An account comes before the robot purse, and a name found in neither has 0 chips.
    if (Account* a = zone_.FindAccount(user)) return a->chips;
    auto it = robotChips_.find(user);
    return it == robotChips_.end() ? 0 : it->second;
}

void Area::SetChips(const std::string& user, std::int64_t chips) {
    // Stored balances do not go below 0, whatever the caller passes.
    chips = std::max<std::int64_t>(chips, 0);
    if (Account* a = zone_.FindAccount(user))
        a->chips = chips;
    else
        robotChips_[user] = chips;
    // The balance is already stored at this point, so a player who is offline is paid too; only
    // the notice needs a user in the zone.
    if (User* u = zone_.FindUserByName(user)) {
        auto bp = SFSObject::NewInstance();
        bp->PutLong("p", chips);
        zone_.SetUserVariables(*u, {{"b_p", SFSValue::Object(bp), false}});
        // A robot has no connection to push to. Its variable is set all the same, so that others
        // see the new balance.
        if (u->session != 0) {
            auto push = SFSObject::NewInstance();
            push->PutSFSObject("b_p", bp);
            zone_.SendExtension(*u, "$UVU", push);
        }
    }
}

void Area::SetCanLeave(const std::string& user, bool canLeave) {
    User* u = zone_.FindUserByName(user);
    // Robots and absent users are passed over here, which lets SendFinished call this for all
    // lines of a settlement without sorting them first.
    if (!u || u->session == 0) return;
    zone_.SetUserVariables(*u, {{"cl", SFSValue::Bool(canLeave), false}});
    auto push = SFSObject::NewInstance();
    push->PutBool("cl", canLeave);
    zone_.SendExtension(*u, "$UVU", push);
}

// "ugv" names the table and seat a user holds in a running game; {} otherwise. Running games are
// never persisted, so the tables themselves are the record of who holds a seat.
SFSObjectPtr Area::ResumeTarget(const Runtime* rt, int seat) const {
    auto ugv = SFSObject::NewInstance();
    if (rt) {
        std::int32_t type = 5;
        // The prefix has six characters and atoi reads what follows: the group duello3 gives 3,
        // and a bare duello gives 0. A table that is not such a duel keeps the 5.
        if (rt->machine->Config().duel && rt->group.rfind("duello", 0) == 0)
            type = std::atoi(rt->group.c_str() + 6);
        ugv->PutInt("ngt", type);
        ugv->PutUtfString("nrg", rt->group);
        ugv->PutUtfString("nrn", rt->name);
        ugv->PutInt("nrs", seat);
    }
    return ugv;
}

// With a null rt the target becomes an empty object, which clears it. A player who is offline gets
// nothing here; OnLoginVariables fills in the target at the next login.
void Area::SetHeld(const std::string& user, const Runtime* rt, int seat) {
    if (User* u = zone_.FindUserByName(user); u && u->session != 0)
        zone_.SetUserVariables(*u, {{"ugv", SFSValue::Object(ResumeTarget(rt, seat)), true}});
}

void Area::AddLevelPoints(const std::string& user, std::int64_t points) {
    Account* a = zone_.FindAccount(user);
    // Robots have no account, so they stop here and gain no points or levels.
    if (!a) return;
    a->playedGames += 1;
    std::int64_t mp = a->extra.value("levelPoints", std::int64_t{0}) + points;
    bool up = false;
    // A level costs 1000 times its number, and the loop allows for several rises at once. At level
    // 1 with 990 points, a win makes 1000, which buys level 2 and leaves 0.
    while (mp >= 1000LL * a->level) {
        mp -= 1000LL * a->level;
        a->level += 1;
        up = true;
    }
    a->extra["levelPoints"] = mp;
    User* u = zone_.FindUserByName(user);
    // The account is up to date by now. Without a user in the zone only the variables and messages
    // are left out.
    if (!u) return;
    auto level = SFSObject::NewInstance();
    level->PutInt("l", a->level);
    level->PutLong("mp", mp);
    // The price of the next rise, worked out after the loop, so a player who has just reached
    // level 2 is shown 2000.
    level->PutLong("rp", 1000LL * a->level);
    zone_.SetUserVariables(*u, {{"level", SFSValue::Object(level), false},
                                {"playedGames", SFSValue::Int(a->playedGames), false}});
    auto push = SFSObject::NewInstance();
    push->PutSFSObject("level", level);
    zone_.SendExtension(*u, "$UVU", push);
    if (up) {
        auto lc = SFSObject::NewInstance();
        lc->PutInt("l", a->level);
        zone_.SendExtension(*u, "$LC", lc);
    }
}

std::string Area::ScreenName(const std::string& user) {
    // The live variable wins over the account, and it is also what gives robots a name, since
    // SeatRobot sets it. The login name is the last resort.
    if (User* u = zone_.FindUserByName(user)) {
        std::string name = u->StringVar("screenName");
        if (!name.empty()) return name;
    }
    if (Account* a = zone_.FindAccount(user)) return a->screenName;
    return user;
}

// --- Events -------------------------------------------------------------------------------------

void Area::OnEvent(std::int32_t roomId, const TableEvent& e) {
    // Both lookups are repeated for each event, because the machine knows nothing of rooms and
    // either side may have been removed in the meantime.
    Runtime* rt = Find(roomId);
    Room* room = zone_.FindRoom(roomId);
    if (!rt) return;
    // The machine has outlived its room. The clean-up is put off, since this code runs inside a
    // call from the very machine that would be destroyed.
    if (!room) {
        ScheduleDesertCheck(roomId);
        return;
    }
    TableMachine& m = *rt->machine;
    if (auto* c = std::get_if<event::Countdown>(&e)) {
        auto p = SFSObject::NewInstance();
        p->PutInt("t", c->seconds);
        p->PutBool("cl", true);
        zone_.SendExtensionToRoom(*room, "$SGT", p);
    } else if (auto* r = std::get_if<event::Ready>(&e)) {
        auto p = SFSObject::NewInstance();
        p->PutInt("slotId", r->seat);
        zone_.SendExtensionToRoom(*room, "$SG", p);
    } else if (std::holds_alternative<event::SeatsChanged>(e)) {
        SyncVariables(*rt, *room);
        if (m.Config().duel) DuelSeatsChanged(*rt, *room);
    } else if (std::holds_alternative<event::State>(e)) {
        SyncVariables(*rt, *room);
    } else if (auto* s = std::get_if<event::Started>(&e)) {
        // The shares are taken before the variables are synchronised below, so the slots already
        // show the reduced balances when the game begins.
        for (const auto& [user, paid] : s->potShares)
            if (paid > 0) SetChips(user, Chips(user) - paid);
        // Seated people are marked as unable to leave for the length of the game; SendFinished
        // gives the right back.
        for (int seat = 1; seat <= m.SeatCount(); ++seat)
            if (!m.SeatAt(seat).robot) SetCanLeave(m.SeatAt(seat).user, false);
        SyncVariables(*rt, *room);
    } else if (std::holds_alternative<event::FirstCards>(e)) {
        // Here the flag says that a new hand begins, and the null pointer means that nobody is
        // singled out.
        SendSnapshots(*rt, *room, true, nullptr);
    } else if (std::holds_alternative<event::LaterDeal>(e)) {
        SendLaterDeal(*rt, *room);
    } else if (auto* p = std::get_if<event::Played>(&e)) {
        if (p->outcome.handEnded) ++rt->handsEnded;
        SendPlayed(*rt, *room, p->outcome);
    } else if (auto* r = std::get_if<event::Refused>(&e)) {
        if (User* u = zone_.FindUserByName(r->user)) {
            auto p = SFSObject::NewInstance();
            // The hand goes out empty when there is no game object or the sender has no seat, so
            // the answer has the same shape in each case.
            std::vector<std::int32_t> hand;
            if (m.Game() && r->seat) {
                const auto& h = m.Game()->HandOf(r->seat);
                hand.assign(h.begin(), h.end());
            }
            p->PutIntArray("myc", hand);
            zone_.SendExtension(*u, "$MNA", p, room->id);
        }
    } else if (auto* mc = std::get_if<event::MiddleCards>(&e)) {
        auto p = SFSObject::NewInstance();
        p->PutIntArray("mc", {mc->cards[0], mc->cards[1], mc->cards[2]});
        // Everyone means the whole room, spectators included. In the other modes the cards go just
        // to the users at the seats the event lists.
        if (m.Config().game.middleCardsTo == MiddleCardsTo::Everyone) {
            zone_.SendExtensionToRoom(*room, "$MC", p);
        } else {
            for (int seat : mc->seats)
                if (User* u = zone_.FindUserByName(m.SeatAt(seat).user))
                    zone_.SendExtension(*u, "$MC", p, room->id);
        }
    } else if (auto* l = std::get_if<event::LastCardWinner>(&e)) {
        auto p = SFSObject::NewInstance();
        p->PutInt("slotId", l->seat);
        zone_.SendExtensionToRoom(*room, "$LMC", p);
    } else if (auto* f = std::get_if<event::Finished>(&e)) {
        ++rt->gamesEnded;
        SendFinished(*rt, *room, *f);
    } else if (auto* rs = std::get_if<event::RobotSeated>(&e)) {
        SeatRobot(*rt, *room, rs->seat, rs->name);
    } else if (auto* rl = std::get_if<event::RobotLeft>(&e)) {
        RemoveRobot(rl->name);
    } else if (auto* sf = std::get_if<event::SeatFreed>(&e)) {
        // The seat is given up for good, so the player who left must no longer be sent back to it.
        SetHeld(sf->heldFor, nullptr, 0);
    } else if (auto* b = std::get_if<event::Break>(&e)) {
        auto p = SFSObject::NewInstance();
        p->PutBool("isPause", b->on);
        p->PutUtfString("userName", b->user);
        p->PutInt("count", b->seconds);
        zone_.SendExtensionToRoom(*room, "$GP", p);
    } else if (auto* d = std::get_if<event::Doubling>(&e)) {
        SendDoubling(*rt, *room, *d);
    }
}

// Copies the machine's state into the room's variables. It may be called after any change, because
// values equal to the old ones are dropped and the rest go out in one update.
void Area::SyncVariables(Runtime& rt, Room& room) {
    TableMachine& m = *rt.machine;
    std::vector<RoomVariable> changed;
    auto put = [&](const std::string& name, SFSValue value) {
        const RoomVariable* old = room.Var(name);
        // The comparison is what keeps repeated calls quiet: if nothing differs, the list stays
        // empty and no update is sent.
        if (old && old->value == value) return;
        changed.push_back({name, std::move(value), false, true});
    };
    auto cs = SFSObject::NewInstance();
    for (int s = 1; s <= m.SeatCount(); ++s) {
        const Seat& seat = m.SeatAt(s);
        auto slot = SFSObject::NewInstance();
        slot->PutInt("slotId", s);
        slot->PutUtfString("userName", seat.user);
        User* u = seat.user.empty() ? nullptr : zone_.FindUserByName(seat.user);
        slot->PutUtfString("Gender", u ? u->StringVar("Gender") : "");
        // The field has 32 bits and the chips have 64, so a larger balance shows as the 32-bit
        // maximum. The cup object carries the same balance as text, without that limit.
        slot->PutInt("point", static_cast<std::int32_t>(std::clamp<std::int64_t>(
                                  seat.user.empty() ? 0 : Chips(seat.user), INT32_MIN, INT32_MAX)));
        slot->PutBool("ispause", m.PausedSeat() == s);
        put("slot" + std::to_string(s), SFSValue::Object(slot));
        // CS tells for each seat which absent player it is kept for, apart from slot, which names
        // the one sitting there now.
        cs->PutUtfString("slot" + std::to_string(s), seat.heldFor);
    }
    std::vector<std::int32_t> robots;
    for (int s : m.RobotSeats()) robots.push_back(s);
    put("rl", SFSValue::IntArray(robots));
    put("CS", SFSValue::Object(cs));
    put("GameState", SFSValue::Int(m.GameState()));
    put("GA", SFSValue::Bool(m.Running()));
    put("$GS", SFSValue::Bool(m.Running()));
    put("CKP",
        SFSValue::Int(static_cast<std::int32_t>(std::min<std::int64_t>(m.Pot(), INT32_MAX))));
    if (!changed.empty()) zone_.SetRoomVariables(room, changed);
}

std::pair<int, bool> Area::ViewOf(Runtime& rt, const Room& room, const Occupant& o) const {
    // A seated player looks from the own seat and sees the own hand. The lines below are for
    // spectators, who have no seat and borrow the owner's.
    if (o.playerId > 0) return {o.playerId, true};
    int owner = IntVar(room, "rosi", 1);
    // An owner seat outside the table falls back to seat 1, since the result is used as a seat
    // number for the hands.
    if (owner < 1 || owner > rt.machine->SeatCount()) owner = 1;
    return {owner, rt.machine->Config().handsOpenToSpectators};
}

SFSObjectPtr Area::Cup(Runtime& rt) {
    auto cup = SFSObject::NewInstance();
    for (int s = 1; s <= rt.machine->SeatCount(); ++s) {
        const std::string& user = rt.machine->SeatAt(s).user;
        // Free seats are left out. The amounts go as text, for example 10.000, so they are not cut
        // down to 32 bits.
        if (!user.empty()) cup->PutUtfString("s" + std::to_string(s), DotGroups(Chips(user)));
    }
    return cup;
}

SFSObjectPtr Area::Snapshot(Runtime& rt, Room& room, int seat, bool showHand, bool firstOfHand) {
    (void)room;
    TableMachine& m = *rt.machine;
    // The qualifier is needed because inside this class the plain name means the method. The game
    // must exist here, which SendSnapshots checks before it calls.
    const table::Snapshot s = m.Game()->SnapshotFor(seat, showHand, firstOfHand);
    auto toInts = [](const std::vector<int>& v) {
        return std::vector<std::int32_t>(v.begin(), v.end());
    };
    auto p = SFSObject::NewInstance();
    p->PutInt("nextPlayerId", s.next);
    p->PutIntArray("myc", toInts(s.myc));
    p->PutIntArray("mc", toInts(s.mc));
    p->PutInt("lc", s.lc);
    p->PutBool("FRS", s.firstOfHand);
    p->PutBool("MCA", s.middleHidden);
    p->PutInt("rc", s.remaining);
    p->PutIntArray("sdb", toInts(m.DoubleSeats()));
    // Sent as twice the multiplier: a multiplier of 1 goes out as 2, and 4 as 8.
    p->PutInt("dr", static_cast<std::int32_t>(2 * m.Multiplier()));
    p->PutSFSObject("cup", Cup(rt));
    p->PutInt("dps", s.dealer);
    p->PutIntArray("mwp", toInts(s.mwp));
    auto owp = SFSArray::NewInstance();
    for (const auto& k : s.owp) owp->Add(SFSValue::IntArray(toInts(k)));
    p->PutSFSArray("owp", owp);
    p->PutInt("mwc", s.mwc);
    p->PutIntArray("owc", toInts(s.owc));
    return p;
}

// Each recipient gets a snapshot of its own, because the hand and the order of the other sides
// depend on the seat it is seen from. A null `only` addresses the connected occupants; otherwise
// one user is served, such as a late spectator.
void Area::SendSnapshots(Runtime& rt, Room& room, bool firstOfHand, const User* only) {
    if (!rt.machine->Game()) return;
    // The loop runs over a copy, so a change of the room while messages go out does not disturb
    // it.
    const auto occupants = room.occupants;
    for (const auto& o : occupants) {
        User* u = zone_.FindUser(o.userId);
        if (!u || u->session == 0 || (only && u != only)) continue;
        auto [seat, show] = ViewOf(rt, room, o);
        zone_.SendExtension(*u, "$SFC", Snapshot(rt, room, seat, show, firstOfHand), room.id);
    }
}

void Area::SendLaterDeal(Runtime& rt, Room& room) {
    const CardGame* g = rt.machine->Game();
    if (!g) return;
    const auto occupants = room.occupants;
    for (const auto& o : occupants) {
        User* u = zone_.FindUser(o.userId);
        if (!u || u->session == 0) continue;
        auto [seat, show] = ViewOf(rt, room, o);
        std::vector<std::int32_t> hand(g->HandOf(seat).begin(), g->HandOf(seat).end());
        // Zero is the face-down value. A spectator who may not look still learns how many cards
        // the seat holds, but not which.
        if (!show) std::fill(hand.begin(), hand.end(), 0);
        auto p = SFSObject::NewInstance();
        p->PutIntArray("myc", hand);
        p->PutInt("nextPlayerId", g->Active());
        zone_.SendExtension(*u, "$SMC", p, room.id);
    }
}

// One message serves the whole room, since a played card is open to all and nothing in it comes
// from a hand.
void Area::SendPlayed(Runtime& rt, Room& room, const PlayOutcome& out) {
    auto p = SFSObject::NewInstance();
    p->PutInt("deal", out.deal);
    p->PutInt("slotId", out.seat);
    p->PutInt("cardNo", out.card);
    p->PutInt("nextPlayerId", out.next);
    // A play that captures nothing is sent with an empty status.
    p->PutUtfString("status", out.status == Capture::Kolvar ? "kolvar"
                              : out.status == Capture::Get  ? "get"
                                                            : "");
    p->PutInt("lw", out.lastWinner);
    p->PutInt("score", out.sideScore);
    p->PutSFSObject("cup", Cup(rt));
    zone_.SendExtensionToRoom(room, "$PC", p);
}

void Area::SendFinished(Runtime& rt, Room& room, const event::Finished& f) {
    TableMachine& m = *rt.machine;
    std::string names;
    std::vector<std::string> breakers;
    for (int seat : f.winners) {
        const Seat& s = m.SeatAt(seat);
        // Where a robot stands in for a player who left, the win is announced in the absent
        // player's name.
        const std::string who = s.standIn ? s.heldFor : s.user;
        if (who.empty()) continue;
        // Names are joined with the Turkish word for and: winners A and B give "A ve B".
        if (!names.empty()) names += " ve ";
        names += ScreenName(who);
    }
    for (int seat : f.breakers) {
        const Seat& s = m.SeatAt(seat);
        breakers.push_back(s.standIn ? s.heldFor : s.user);
    }
    auto p = SFSObject::NewInstance();
    p->PutUtfString("userName", names);
    p->PutInt("score", f.score);
    p->PutInt("tp",
              static_cast<std::int32_t>(std::min<std::int64_t>(f.settlement.wonEach, INT32_MAX)));
    // These keys are present only when the pot was broken.
    if (f.potBroken) {
        p->PutBool("canak", true);
        p->PutBool("r", true);
        p->PutUtfStringArray("cid", breakers);
    }
    zone_.SendExtensionToRoom(room, "$GF", p);
    for (const SettlementLine& line : f.settlement.lines) {
        // The line holds the complete new balance and not a difference, so the chips of these
        // users must not change between the settlement and this loop.
        SetChips(line.user, line.after);
        AddLevelPoints(line.user, line.winner ? kLevelPointsWin : kLevelPointsLoss);
        SetCanLeave(line.user, true);
    }
    // The table was kept while the game ran. Now it may turn out that only robots are left at it.
    ScheduleDesertCheck(rt.roomId);
}

void Area::SendDoubling(Runtime& rt, Room& room, const event::Doubling& d) {
    auto p = SFSObject::NewInstance();
    if (d.kind == event::Doubling::Request) {
        p->PutUtfString("cmd", "request");
        p->PutUtfString("userId", rt.machine->SeatAt(d.requester).user);
        p->PutInt("tb", static_cast<std::int32_t>(std::min<std::int64_t>(d.stakeAfter, INT32_MAX)));
        p->PutInt("dwt", d.seconds);
    } else {
        // Every kind other than a request goes out as accept. The cancel flag marks a Cancel, and
        // sdb names a seat only for an Accept.
        p->PutUtfString("cmd", "accept");
        p->PutBool("cancel", d.kind == event::Doubling::Cancel);
        p->PutIntArray("sdb", d.kind == event::Doubling::Accept
                                  ? std::vector<std::int32_t>{d.accepter}
                                  : std::vector<std::int32_t>{});
        p->PutInt("dr", static_cast<std::int32_t>(d.rate));
        p->PutInt("nps", d.requester);
    }
    // Sent seat by seat and not to the room, so spectators are not told about the doubling.
    for (int s = 1; s <= rt.machine->SeatCount(); ++s)
        if (User* u = zone_.FindUserByName(rt.machine->SeatAt(s).user))
            zone_.SendExtension(*u, "$DTS", p, room.id);
}

void Area::SeatRobot(Runtime& rt, Room& room, int seat, const std::string& name) {
    // The robot becomes an ordinary user of the zone with no session, so seats, variables and name
    // lookups work for it as they do for a player.
    User robot;
    robot.id = std::atoi(name.c_str());
    robot.name = name;
    robot.session = 0;
    robot.privilege = kPrivilegeMember;
    // A robot brings a hundred stakes, but at least 100000: a stake of 500 gives 100000, and 5000
    // gives 500000.
    const std::int64_t chips = std::max<std::int64_t>(rt.machine->Config().stake * 100, 100000);
    // emplace leaves an existing purse as it is, which is why the variable below is filled from
    // the map and not from chips.
    robotChips_.emplace(name, chips);
    auto bp = SFSObject::NewInstance();
    bp->PutLong("p", robotChips_[name]);
    auto profile = SFSObject::NewInstance();
    profile->PutUtfString("thb", "");
    profile->PutUtfString("big", "");
    auto level = SFSObject::NewInstance();
    level->PutInt("l", 1);
    level->PutLong("mp", 0);
    level->PutLong("rp", 1000);
    const std::string screenName = RobotScreenName(robot.id);
    robot.vars = {{"screenName", SFSValue::UtfString(screenName), false},
                  {"Gender", SFSValue::UtfString("m"), false},
                  {"profile", SFSValue::Object(profile), false},
                  {"b_p", SFSValue::Object(bp), false},
                  {"level", SFSValue::Object(level), false},
                  {"isVip", SFSValue::Bool(false), false},
                  {"roomName", SFSValue::UtfString(rt.name), false},
                  {"cl", SFSValue::Bool(false), false}};
    // The local object is moved away here; from now on the zone's own copy has to be used.
    User& added = zone_.AddUser(std::move(robot));
    zone_.JoinRoom(added, room, static_cast<std::int16_t>(seat));
}

void Area::RemoveRobot(const std::string& name) {
    User* u = zone_.FindUserByName(name);
    robotChips_.erase(name);
    // A user with a session is not a robot and stays in the zone, even if its name is passed here.
    if (!u || u->session != 0) return;
    // The mark lasts for the removal alone. OnLeave returns at once for a marked name; otherwise
    // it would tell the machine about a departure that the table itself has brought about.
    removing_.insert(name);
    zone_.RemoveUser(*u, false);
    removing_.erase(name);
}

void Area::SendOpponentFound(Runtime& rt, const std::string& to, const std::string& opponent) {
    User* u = zone_.FindUserByName(to);
    User* o = zone_.FindUserByName(opponent);
    // A robot as recipient ends here, so the caller can announce the pair both ways without asking
    // who is human.
    if (!u || !o || u->session == 0) return;
    auto p = SFSObject::NewInstance();
    p->PutBool("found", true);
    p->PutUtfString("screenName", o->StringVar("screenName"));
    p->PutUtfString("Gender", o->StringVar("Gender"));
    auto profile = SFSObject::NewInstance();
    auto theirs = o->ObjectVar("profile");
    profile->PutUtfString("big", theirs ? theirs->GetUtfString("big") : "");
    p->PutSFSObject("profile", profile);
    zone_.SendExtension(*u, "$UMWO", p, rt.roomId);
}

// A duel table before its game: one player waits (ticks, then a robot after 20 s); two players
// are told about each other; an opponent leaving sends the waiting one back to waiting.
void Area::DuelSeatsChanged(Runtime& rt, Room& room) {
    (void)room;
    TableMachine& m = *rt.machine;
    // Seat changes during a game or right after it are not matchmaking, so they start no wait and
    // send no message.
    if (m.Running() || m.CurrentPhase() == Phase::Finished) return;
    std::vector<std::string> seated;
    for (int s = 1; s <= m.SeatCount(); ++s)
        if (!m.SeatAt(s).Free()) seated.push_back(m.SeatAt(s).user);
    // A pending timer is the sign of a wait in progress; no other flag is kept.
    const bool waiting = rt.duelTimer.has_value();
    if (seated.size() == 2) {
        if (rt.duelTimer) zone_.Clock().Cancel(*rt.duelTimer);
        rt.duelTimer.reset();
        SendOpponentFound(rt, seated[0], seated[1]);
        SendOpponentFound(rt, seated[1], seated[0]);
        return;
    }
    // While the timer runs, another seat event for the same lone player changes nothing, so the
    // waiting time is not started over.
    if (seated.size() == 1 && !waiting) {
        if (User* u = zone_.FindUserByName(seated[0]); u && u->session != 0) {
            if (rt.duelWaitStartMs != 0)  // the opponent left before the start
                zone_.SendExtension(*u, "$UMWO", SFSObject::NewInstance(), rt.roomId);
            rt.duelWaitStartMs = zone_.Clock().NowMs();
            std::weak_ptr<Area> weak = weak_from_this();
            const std::int32_t roomId = rt.roomId;
            rt.duelTimer = zone_.Clock().Schedule(kDuelTickMs, [weak, roomId] {
                if (auto self = weak.lock()) self->DuelTick(roomId);
            });
        }
    }
}

void Area::DuelTick(std::int32_t roomId) {
    Runtime* rt = Find(roomId);
    if (!rt) return;
    // Forgotten first, because the timer has just fired. Filling the table below can lead back to
    // DuelSeatsChanged, which takes a set timer for a wait still in progress.
    rt->duelTimer.reset();
    TableMachine& m = *rt->machine;
    if (m.Running() || m.Full()) return;
    const std::int64_t waited = zone_.Clock().NowMs() - rt->duelWaitStartMs;
    if (waited >= switches_.duelRobotMs) {
        m.FillWithRobots();  // SeatsChanged tells both sides
        return;
    }
    for (int s = 1; s <= m.SeatCount(); ++s)
        if (User* u = zone_.FindUserByName(m.SeatAt(s).user); u && u->session != 0) {
            auto p = SFSObject::NewInstance();
            // Rounded up to whole seconds: with 14001 ms left the player is told 15, and 0 cannot
            // appear, since the fill above has already caught that case.
            p->PutInt("time",
                      static_cast<std::int32_t>((switches_.duelRobotMs - waited + 999) / 1000));
            zone_.SendExtension(*u, "$UMWO", p, roomId);
        }
    std::weak_ptr<Area> weak = weak_from_this();
    // Each timer fires once, so the wait goes on only if the next tick is booked here. The early
    // returns above are what ends the chain.
    rt->duelTimer = zone_.Clock().Schedule(kDuelTickMs, [weak, roomId] {
        if (auto self = weak.lock()) self->DuelTick(roomId);
    });
}

// --- Requests -----------------------------------------------------------------------------------

void Area::AfterSeating(User& user) {
    // Runs after the wrapped lobby commands whatever their result was. A user who is at no table
    // afterwards, for example because the join failed, stops here.
    Room* room = TableOf(user);
    if (!room) return;
    // Has to be asked before Ensure, which creates a missing table and seats those already in it.
    // A table made just now therefore needs no Sit below.
    const bool known = Find(room->id) != nullptr;
    Runtime* rt = Ensure(*room);
    if (!rt) return;
    const Occupant* o = room->Find(user.id);
    if (!o) return;
    TableMachine& m = *rt->machine;
    if (o->playerId > 0) {
        // The comparison keeps a command that leaves the seat unchanged from seating the player a
        // second time.
        if (known && m.SeatOf(user.name) != o->playerId) m.Sit(user.name, o->playerId);
        SyncVariables(*rt, *room);
        return;
    }
    // A spectator: the countdown state, and the running hand from the owner's seat.
    auto sgt = SFSObject::NewInstance();
    sgt->PutInt("t", m.CountdownLeft());
    sgt->PutBool("cl", true);
    zone_.SendExtension(user, "$SGT", sgt, room->id);
    if (m.Running()) SendSnapshots(*rt, *room, false, &user);
}

// Puts a player back into the seat kept for them and tells whether that happened. On false nothing
// has been changed, and the join goes on along the normal way.
bool Area::ReturnToHeldSeat(User& user, const std::string& tableName) {
    Room* room = zone_.FindRoomByName(tableName);
    if (!room || !room->isGame || TableOf(user)) return false;
    // Find is enough here: a table without a runtime has no game and so no held seat.
    Runtime* rt = Find(room->id);
    if (!rt) return false;
    TableMachine& m = *rt->machine;
    const int seat = m.HeldSeatOf(user.name);
    if (!seat) return false;
    // Must come before JoinRoom, since the robot occupies the same seat number in the room until
    // it has gone.
    m.Return(user.name);  // the stand-in robot goes (RobotLeft)
    zone_.JoinRoom(user, *room, static_cast<std::int16_t>(seat));
    SyncVariables(*rt, *room);
    zone_.SetUserVariables(user, {{"roomName", SFSValue::UtfString(room->name), false},
                                  {"cl", SFSValue::Bool(!m.Running()), false}});
    auto push = SFSObject::NewInstance();
    push->PutUtfString("roomName", room->name);
    push->PutBool("cl", !m.Running());
    zone_.SendExtension(user, "$UVU", push);
    // The player sits again, so the resume target has done its work and is cleared.
    SetHeld(user.name, nullptr, 0);
    auto sgt = SFSObject::NewInstance();
    sgt->PutInt("t", 0);
    sgt->PutBool("cl", !m.Running());
    zone_.SendExtension(user, "$SGT", sgt, room->id);
    // The returning player has missed the cards played so far and gets the running hand at once,
    // as its own message.
    if (m.Running()) SendSnapshots(*rt, *room, false, &user);
    return true;
}

void Area::OnLeave(User& user, Room& room) {
    // Robots that the table removes itself are left out, as the machine already knows about them.
    if (!room.isGame || removing_.count(user.name)) return;
    Runtime* rt = Find(room.id);
    if (!rt) return;
    TableMachine& m = *rt->machine;
    const int seat = m.SeatOf(user.name);
    if (seat) {
        // Has to be read before Leave, which changes the seat. Only a person who leaves a running
        // game gets a resume target.
        const bool running = m.Running() && !m.SeatAt(seat).robot;
        m.Leave(user.name);
        if (running) {
            SetHeld(user.name, rt, seat);
        } else {
            SyncVariables(*rt, room);
        }
    }
    // Queued for spectators as well, because the last one to go may have been the one connected
    // user at a table of robots.
    ScheduleDesertCheck(room.id);
}

// The target goes out with the user's first variables: the home screen decides on the first
// "ugv" it sees, so a target sent after the login would come too late.
void Area::OnLoginVariables(User& user) {
    for (auto& [id, rt] : tables_)
        if (const int seat = rt->machine->HeldSeatOf(user.name)) {
            // Changes the variable in place, so it must already be among the user's variables;
            // none is added. The search ends at the first table that keeps a seat for the user.
            for (auto& var : user.vars)
                if (var.name == "ugv") var.value = SFSValue::Object(ResumeTarget(rt.get(), seat));
            return;
        }
}

void Area::HandlePlay(ExtensionRequest& r) {
    Runtime* rt = r.room ? Ensure(*r.room) : nullptr;
    if (!rt) return Refuse(r.user, r.cmd, "not a table");
    TableMachine& m = *rt->machine;
    const auto card = r.params.TryGetInt("cardNo");
    const auto slot = r.params.TryGetInt("slotId");
    const int seat = m.SeatOf(r.user.name);
    std::string why;
    if (!card)
        why = "no int cardNo";
    else if (slot && *slot != seat)
        why = "slotId is not the sender's seat";
    else if (!seat)
        why = "not seated";
    // The machine is asked only when the request itself is in order. If it declines, the answer
    // comes from its Refused event, so the reply below is limited to the earlier refusals and the
    // client is not answered twice.
    if (why.empty() && m.Play(r.user.name, *card)) return;
    Refuse(r.user, r.cmd, why.empty() ? "play not allowed" : why);
    if (!why.empty()) {
        // Refused before the table looked at it: still answered with the hand.
        auto p = SFSObject::NewInstance();
        std::vector<std::int32_t> hand;
        if (seat && m.Game())
            hand.assign(m.Game()->HandOf(seat).begin(), m.Game()->HandOf(seat).end());
        p->PutIntArray("myc", hand);
        zone_.SendExtension(r.user, "$MNA", p, r.room->id);
    }
}

void Area::HandleScores(ExtensionRequest& r) {
    Runtime* rt = r.room ? Ensure(*r.room) : nullptr;
    auto p = SFSObject::NewInstance();
    if (!rt) {
        p->PutUtfString("error", "Bu masada değilsiniz.");
        zone_.SendExtension(r.user, "$GST", p);
        return;
    }
    auto gs = SFSArray::NewInstance();
    // Before the first game there is no game object and the list stays empty, which is still a
    // valid answer.
    if (const CardGame* g = rt->machine->Game())
        for (const auto& row : g->HandScores())
            gs->Add(SFSValue::IntArray(std::vector<std::int32_t>(row.begin(), row.end())));
    p->PutSFSArray("GS", gs);
    zone_.SendExtension(r.user, "$GST", p, r.room->id);
}

void Area::HandleStartWithRobots(ExtensionRequest& r) {
    Runtime* rt = r.room ? Ensure(*r.room) : nullptr;
    if (!rt) return Refuse(r.user, r.cmd, "not a table");
    const Occupant* o = r.room->Find(r.user.id);
    const int owner = IntVar(*r.room, "rosi", 1);
    if (!o || o->playerId <= 0) return Refuse(r.user, r.cmd, "a spectator");
    // The owner is whoever holds the seat named by rosi in the room's variables. The checks stop
    // at the first failure, so the log names one reason.
    if (SeatHolder(*r.room, owner) != r.user.name) return Refuse(r.user, r.cmd, "not the owner");
    if (!Flag(*r.room, "cb5")) return Refuse(r.user, r.cmd, "robots not allowed here");
    if (!rt->machine->FillWithRobots()) Refuse(r.user, r.cmd, "a game runs");
}

void Area::HandleDoubling(ExtensionRequest& r) {
    Runtime* rt = r.room ? Ensure(*r.room) : nullptr;
    if (!rt) return Refuse(r.user, r.cmd, "not a table");
    const std::string cmd = r.params.GetUtfString("cmd");
    // An unknown cmd leaves this false and ends like a doubling that was not allowed: it is
    // logged, and nothing is sent back.
    bool ok = false;
    if (cmd == "request")
        ok = rt->machine->RequestDouble(r.user.name);
    else if (cmd == "accept" || cmd == "reject")
        ok = rt->machine->AnswerDouble(r.user.name, cmd == "accept");
    if (!ok) Refuse(r.user, r.cmd, "doubling " + cmd + " not allowed");
}

// "$KUFG" {"userName"}: the owner asks to remove a seated player; the other seated humans vote.
void Area::HandleKickRequest(ExtensionRequest& r) {
    const auto kicked = r.params.TryGetUtfString("userName");
    if (!kicked) return Refuse(r.user, r.cmd, "no userName");
    Room* room = nullptr;
    Runtime* rt = nullptr;
    // The command belongs to the zone and not to a room, so the table is found through the seat of
    // the named user, wherever the sender is.
    for (auto& [id, t] : tables_)
        if (t->machine->SeatOf(*kicked)) {
            rt = t.get();
            room = zone_.FindRoom(id);
        }
    if (!rt || !room) return Refuse(r.user, r.cmd, "the named user is at no table");
    TableMachine& m = *rt->machine;
    const int owner = IntVar(*room, "rosi", 1);
    // The range test stands first because the seat number comes from a room variable and is used
    // to look up the seat.
    if (owner < 1 || owner > m.SeatCount() || m.SeatAt(owner).user != r.user.name)
        return Refuse(r.user, r.cmd, "not the owner of that table");
    if (*kicked == r.user.name) return Refuse(r.user, r.cmd, "the owner names itself");
    if (m.Running()) return Refuse(r.user, r.cmd, "a game runs");
    // Votes are stored by room, so a table can have just one at a time; a second would replace the
    // first and leave its timer running.
    if (votes_.count(room->id)) return Refuse(r.user, r.cmd, "a vote is open");
    KickVote vote;
    vote.owner = r.user.name;
    vote.kicked = *kicked;
    for (int s = 1; s <= m.SeatCount(); ++s) {
        const Seat& seat = m.SeatAt(s);
        // Robots cannot answer, so they are kept out of the count. If they were in it, a majority
        // might be out of reach.
        if (!seat.Free() && !seat.robot && seat.user != vote.owner && seat.user != vote.kicked)
            vote.voters.insert(seat.user);
    }
    const std::int32_t roomId = room->id;
    auto p = SFSObject::NewInstance();
    p->PutUtfString("kicker", vote.owner);
    p->PutUtfString("kicked", vote.kicked);
    for (const auto& voter : vote.voters)
        if (User* u = zone_.FindUserByName(voter)) zone_.SendExtension(*u, "$KU", p);
    std::weak_ptr<Area> weak = weak_from_this();
    vote.timer = zone_.Clock().Schedule(kKickVoteMs, [weak, roomId] {
        if (auto self = weak.lock()) self->SettleKick(roomId, true);
    });
    // The vote has to be stored before SettleKick is called, which finds it by the room id.
    votes_[roomId] = std::move(vote);
    SettleKick(roomId, false);  // a table of two is decided at once
}

// "$KU" {"response", "userName"}: one vote per voter within the time.
void Area::HandleKickVote(ExtensionRequest& r) {
    const auto response = r.params.TryGetBool("response");
    const auto kicked = r.params.TryGetUtfString("userName");
    if (!response || !kicked) return Refuse(r.user, r.cmd, "response and userName needed");
    for (auto& [roomId, vote] : votes_) {
        if (vote.kicked != *kicked) continue;
        if (!vote.voters.count(r.user.name)) return Refuse(r.user, r.cmd, "not a voter");
        // Insertion and test are one step: a name that is already in the set is refused before the
        // yes is counted.
        if (!vote.voted.insert(r.user.name).second) return Refuse(r.user, r.cmd, "voted already");
        if (*response) ++vote.yes;
        // Copied because SettleKick may erase the entry that roomId refers to. For the same reason
        // the loop is left right after the call.
        const std::int32_t id = roomId;
        SettleKick(id, false);
        return;
    }
    Refuse(r.user, r.cmd, "no vote open for that user");
}

void Area::SettleKick(std::int32_t roomId, bool timeUp) {
    auto it = votes_.find(roomId);
    if (it == votes_.end()) return;
    KickVote& vote = it->second;
    const int electorate = 1 + static_cast<int>(vote.voters.size());
    // More than half is needed, and exactly half is not enough. With two voters the electorate is
    // 3, so the owner and one yes pass, 4 > 3; with one voter it is 2, and the owner alone fails,
    // 2 > 2.
    const bool approved = vote.yes * 2 > electorate;
    const bool everyone = vote.voted.size() == vote.voters.size();
    // A majority settles the vote early. Without one it stays open until all voters have answered
    // or the time is up.
    if (!approved && !timeUp && !everyone) return;
    zone_.Clock().Cancel(vote.timer);
    // Copied out, as erasing the entry destroys the vote it belongs to.
    const std::string kicked = vote.kicked;
    votes_.erase(it);
    if (!approved) return;
    Room* room = zone_.FindRoom(roomId);
    User* u = zone_.FindUserByName(kicked);
    // The player may have left while the vote was open. Then there is nobody to remove, and no bar
    // is set either.
    if (!room || !u || !room->Find(u->id)) return;
    bars_[{room->name, kicked}] = zone_.Clock().NowMs() + kKickBarMs;
    // Leaving the room this way leads to OnLeave, which frees the seat in the machine.
    zone_.LeaveRoom(*u, *room, true);
}

bool Area::Barred(const User& user, const std::string& tableName) const {
    auto it = bars_.find({tableName, user.name});
    return it != bars_.end() && it->second > zone_.Clock().NowMs();
}

// Replaces a registered command with one that calls the old handler and then brings the table up
// to date. The command must be registered before Install runs; if it is not, nothing is wrapped.
void Area::Wrap(const std::string& cmd, bool joinTable) {
    auto& ext = zone_.Extensions();
    auto self = shared_from_this();
    const ExtensionRegistry::Entry* entry = ext.Find(cmd);
    if (!entry) return;
    // Handler and scope are copied because the entry belongs to the registry, and the Register
    // call below puts a new handler under the same name.
    ExtensionHandler inner = entry->handler;
    const ExtensionScope scope = entry->scope;
    ext.Register(cmd, scope, [self, inner, joinTable](ExtensionRequest& r) {
        if (joinTable && !r.params.GetBool("isSpectator") &&
            self->ReturnToHeldSeat(r.user, r.params.GetUtfString("roomId")))
            return;
        if (joinTable && self->Barred(r.user, r.params.GetUtfString("roomId")))
            return self->zone_.SendError(r.user.session, Action::kJoinRoom, 28,
                                         {"Bu masadan çıkarıldınız; bir süre giremezsiniz."});
        // A running game has every seat taken (players or robots): the lobby's checks then leave
        // only the spectator road.
        inner(r);
        // The handler may have removed the user, so the id is kept and looked up again, and the
        // reference in the request is not used after the call.
        const std::int32_t userId = r.user.id;
        if (User* u = self->zone_.FindUser(userId)) self->AfterSeating(*u);
    });
}

void Area::Install() {
    auto& ext = zone_.Extensions();
    // The registrations own the area: it goes with the zone.
    auto self = shared_from_this();
    const auto tableScope = ExtensionScope::Room;
    // Only the join command looks for held seats and bars. The ones after it are wrapped just to
    // have the seating passed on to the machine.
    Wrap("$JR", true);
    for (const char* cmd : {"$PN", "$CGR", "$STP"}) Wrap(cmd, false);
    // An accepted invitation seats like a join: a full table starts its countdown.
    if (auto accept = ext.InvitationAcceptHandler())
        ext.SetInvitationAcceptHandler([self, accept](Zone& zone, User& user, Room& table) {
            // As in Wrap, the id is saved before the call, because the user may be gone after it.
            const std::int32_t userId = user.id;
            accept(zone, user, table);
            if (User* u = self->zone_.FindUser(userId)) self->AfterSeating(*u);
        });
    ext.Register("$SG", tableScope, [self](ExtensionRequest& r) {
        Runtime* rt = r.room ? self->Ensure(*r.room) : nullptr;
        const auto slot = r.params.TryGetInt("slotId");
        if (!rt || !slot || !rt->machine->Ready(r.user.name, *slot))
            Refuse(r.user, r.cmd, "not the sender's seat, or the game started");
    });
    ext.Register("$SWR", tableScope,
                 [self](ExtensionRequest& r) { self->HandleStartWithRobots(r); });
    ext.Register("$PC", tableScope, [self](ExtensionRequest& r) { self->HandlePlay(r); });
    ext.Register("$GST", tableScope, [self](ExtensionRequest& r) { self->HandleScores(r); });
    ext.Register("$GP", tableScope, [self](ExtensionRequest& r) {
        Runtime* rt = r.room ? self->Ensure(*r.room) : nullptr;
        const auto on = r.params.TryGetBool("isPause");
        if (!rt || !on || !rt->machine->SetBreak(r.user.name, *on))
            Refuse(r.user, r.cmd, "no break allowed");
    });
    ext.Register("$LP", tableScope, [](ExtensionRequest& r) {
        base::Log::Info("server: ", r.user.name, " reports a late play");
    });
    ext.Register("$DTS", tableScope, [self](ExtensionRequest& r) { self->HandleDoubling(r); });
    ext.Register("$KUFG", ExtensionScope::Zone,
                 [self](ExtensionRequest& r) { self->HandleKickRequest(r); });
    ext.Register("$KU", ExtensionScope::Zone,
                 [self](ExtensionRequest& r) { self->HandleKickVote(r); });
    ext.OnLeaveRoom([self](Zone&, User& user, Room& room) { self->OnLeave(user, room); });
    ext.OnLoginVariables([self](Zone&, User& user) { self->OnLoginVariables(user); });
    ext.RegisterControl("table", [self](Zone&, const Json& args) { return self->Control(args); });
    ext.OnScenario([self](Zone&, const Json& scenario) { self->LoadScenario(scenario); });
    // The names are string literals, which live as long as the program, so the handlers can keep
    // the bare pointer.
    for (const char* name : {"at_table", "hand_ended", "game_ended", "turn"})
        ext.RegisterCondition(name, [self, name](Zone&, const Json& args) {
            return self->ConditionHolds(name, args);
        });
    // Reads the switches for the scenario that is already loaded, since the handler registered
    // above hears only about later loads.
    LoadScenario(zone_.CurrentScenario());
}

// at_table {user (name or screen name), table, seat (optional; -1 a spectator)};
// hand_ended / game_ended {table, count (default 1)}: hands or games ended since the table
// opened; turn {table, seat}: that seat is to play.
bool Area::ConditionHolds(const std::string& name, const Json& args) {
    Room* room = zone_.FindRoomByName(args.value("table", ""));
    if (!room || !room->isGame) return false;
    if (name == "at_table") {
        const std::string who = args.value("user", "");
        User* u = zone_.FindUserByName(who);
        // A test script may give either name: the login name is tried first, then the screen name
        // of an account.
        if (!u)
            if (Account* a = zone_.FindAccountByScreenName(who))
                u = zone_.FindUserByName(a->userName);
        const Occupant* o = u ? room->Find(u->id) : nullptr;
        if (!o) return false;
        // Without a seat in the arguments, any seat will do but watching will not. With one, the
        // number must match exactly.
        return args.contains("seat") ? o->playerId == args["seat"].get<int>() : o->playerId > 0;
    }
    Runtime* rt = Find(room->id);
    if (!rt) return false;
    const int count = args.value("count", 1);
    if (name == "hand_ended") return rt->handsEnded >= count;
    if (name == "game_ended") return rt->gamesEnded >= count;
    // What remains is turn, the last of the four names that Install registers.
    return rt->machine->Running() && rt->machine->ActiveSeat() == args.value("seat", 0);
}

void Area::LoadScenario(const Json& scenario) {
    // Machines are shut down and timers cancelled while the entries still exist, because the timer
    // ids are stored in them and are lost with the clear.
    for (auto& [id, rt] : tables_) {
        rt->machine->Shutdown();
        if (rt->duelTimer) zone_.Clock().Cancel(*rt->duelTimer);
    }
    tables_.clear();
    for (auto& [id, vote] : votes_) zone_.Clock().Cancel(vote.timer);
    votes_.clear();
    bars_.clear();
    robotChips_.clear();
    // Numbering starts over, so that each run gives its robots the same ids and takes the screen
    // names from the top of the list.
    nextRobot_ = kFirstRobot;
    // Defaults go in first: if the parser throws on a bad value, the area is left with these and
    // not with the switches of the previous scenario.
    switches_ = Switches{};
    switches_ = ParseSwitches(scenario, options_.fastRobots);
}

// The scenario's names in turn, numbered once the list has gone round; "Robot<n>" without one.
std::string Area::RobotScreenName(std::int32_t robotId) const {
    const size_t index = static_cast<size_t>(robotId - kFirstRobot);
    const auto& names = switches_.robotNames;
    // Also keeps an empty list away from the modulo below. The first robot is then Robot1.
    if (names.empty()) return "Robot" + std::to_string(index + 1);
    // Screen names are unique: a name a player already has is numbered on.
    const std::string& base = names[index % names.size()];
    // With the names A and B the third robot has index 2: 2 % 2 picks A, and 2 / 2 + 1 makes it
    // round 2, so it is called A2. If an account already uses A2, the loop goes on to A3.
    size_t round = index / names.size() + 1;
    std::string name = round == 1 ? base : base + std::to_string(round);
    while (zone_.FindAccountByScreenName(name)) name = base + std::to_string(++round);
    return name;
}

// --- Control ------------------------------------------------------------------------------------

Json Fail(const std::string& error) {
    return Json{{"ok", false}, {"error", error}};
}

// Shows the table without the view rules that players are bound to: all hands and the hidden
// centre cards are in it, so the result is for the control interface.
Json Area::ReadTable(Runtime& rt) {
    TableMachine& m = *rt.machine;
    Json seats = Json::array();
    for (int s = 1; s <= m.SeatCount(); ++s) {
        const Seat& seat = m.SeatAt(s);
        // Before the first game a seat has an empty hand and no captured cards, so the keys are
        // there in either case.
        Json hand = m.Game() ? Json(m.Game()->HandOf(s)) : Json::array();
        seats.push_back({{"seat", s},
                         {"user", seat.user},
                         {"robot", seat.robot},
                         {"heldFor", seat.heldFor},
                         {"timeOuts", seat.timeOuts},
                         {"takenOver", seat.takenOver},
                         {"hand", hand},
                         {"captured", m.Game() ? m.Game()->Captured(s).size() : 0}});
    }
    Json out{{"ok", true},
             {"table", rt.name},
             {"running", m.Running()},
             {"gameState", m.GameState()},
             {"active", m.ActiveSeat()},
             {"pot", m.Pot()},
             {"multiplier", m.Multiplier()},
             {"seats", seats},
             {"scriptedDecks", m.ScriptedDecks()},
             {"handsEnded", rt.handsEnded},
             {"gamesEnded", rt.gamesEnded}};
    const TableConfig& c = m.Config();
    out["rules"] = {{"timer", c.timerSeconds},
                    {"gs", c.game.winningScore},
                    {"lastCardMessage", c.game.lastCardMessage},
                    {"middleCards", c.game.middleCardsTo == MiddleCardsTo::Everyone ? "everyone"
                                    : c.game.middleCardsTo == MiddleCardsTo::Nobody ? "nobody"
                                                                                    : "side"},
                    {"potRule", c.game.potRule},
                    {"robotsAcceptDoubles", c.robotDoubling == RobotDoubling::Always  ? "always"
                                            : c.robotDoubling == RobotDoubling::Never ? "never"
                                                                                      : "leading"},
                    {"fast", c.fastRobots},
                    {"robotDelayMs", c.robotDelayMs},
                    {"firstDealerBySeed", c.firstDealerBySeed},
                    {"countdownSeconds", c.countdownSeconds}};
    // These keys exist only once there is a game, so a reader has to test for them.
    if (const CardGame* g = m.Game()) {
        out["centre"] = g->Middle().open;
        out["hidden"] = g->Middle().hidden;
        out["remaining"] = g->Remaining();
        out["hand"] = g->HandNumber();
        out["GS"] = g->HandScores();
        out["totals"] = {g->Total(1), g->Total(2)};
    }
    return out;
}

// {"op": "table", "table": "T1", "do": "deck" | "robots" | "set" | "finish" | "robot_card" |
// "read", ...}
Json Area::Control(const Json& args) {
    const std::string name = args.value("table", "");
    Room* room = zone_.FindRoomByName(name);
    if (!room || !room->isGame) return Fail("no table " + name);
    // Ensure and not Find, so that decks and rules can be set on a table nobody has used yet. The
    // game-room test above rules out a null result.
    Runtime* rt = Ensure(*room);
    TableMachine& m = *rt->machine;
    const std::string what = args.value("do", "read");
    if (what == "read") return ReadTable(*rt);
    if (what == "deck") {
        // A single deck is wrapped into a list of one. If neither key is given, the list holds a
        // null, which the check for 52 values turns down.
        const Json decks =
            args.contains("decks") ? args["decks"] : Json::array({args.value("deck", Json())});
        if (!decks.is_array() || decks.empty() || decks.size() > 64)
            return Fail("decks: 1 to 64 decks");
        // All decks are checked before the first is queued, so an error in the third leaves the
        // queue as it was.
        std::vector<Deck> parsed;
        for (const Json& d : decks) {
            if (!d.is_array() || d.size() != 52) return Fail("a deck is 52 card values");
            Deck deck;
            for (const Json& c : d) {
                // Tested before the conversion, which would quietly turn 3.5 into 3.
                if (!c.is_number_integer()) return Fail("a card is an integer 1..52");
                deck.push_back(c.get<int>());
            }
            if (!IsFullDeck(deck)) return Fail("a deck holds each of 1..52 once");
            parsed.push_back(std::move(deck));
        }
        for (auto& d : parsed) m.ScriptDeck(std::move(d));
        return Json{{"ok", true}, {"queued", m.ScriptedDecks()}};
    }
    if (what == "robots") {
        if (!m.FillWithRobots()) return Fail("a game runs");
        return ReadTable(*rt);
    }
    if (what == "set") {
        TableConfig& c = m.MutableConfig();
        auto settings = ObjectVar(*room, "settings");
        // The stored object is shared with the room, so the changes go into a copy that is written
        // back in one piece at the end.
        auto copy = settings ? std::make_shared<SFSObject>(*settings) : SFSObject::NewInstance();
        if (args.contains("timer")) {
            if (!args["timer"].is_number_integer() || args["timer"].get<int>() < 0)
                return Fail("timer is seconds >= 0");
            c.timerSeconds = args["timer"].get<int>();
            copy->PutInt("timer", c.timerSeconds);
        }
        if (args.contains("gs")) {
            if (!args["gs"].is_number_integer() || args["gs"].get<int>() < 1)
                return Fail("gs is a score >= 1");
            c.game.winningScore = args["gs"].get<int>();
            copy->PutInt("gs", c.game.winningScore);
        }
        // A value of the wrong type is passed over here, as it is for lastCardMessage, middleCards
        // and potRule. The numeric keys answer with an error in that case.
        if (args.contains("fast") && args["fast"].is_boolean())
            c.fastRobots = args["fast"].get<bool>();
        if (args.contains("lastCardMessage") && args["lastCardMessage"].is_boolean())
            c.game.lastCardMessage = args["lastCardMessage"].get<bool>();
        if (args.contains("middleCards") && args["middleCards"].is_string()) {
            const std::string mode = args["middleCards"].get<std::string>();
            // An unknown word means the capturing side here, while the same word in a scenario
            // stops the load.
            c.game.middleCardsTo = mode == "everyone" ? MiddleCardsTo::Everyone
                                   : mode == "nobody" ? MiddleCardsTo::Nobody
                                                      : MiddleCardsTo::CapturingSide;
        }
        if (args.contains("robotDelayMs")) {
            if (!args["robotDelayMs"].is_number_integer() ||
                args["robotDelayMs"].get<std::int64_t>() < 0 ||
                args["robotDelayMs"].get<std::int64_t>() > 600000)
                return Fail("robotDelayMs is 0..600000");
            c.robotDelayMs = args["robotDelayMs"].get<std::int64_t>();
            // The jitter is dropped, so the delay just set applies without variation.
            c.robotJitterMs = 0;
        }
        if (args.contains("potRule") && args["potRule"].is_boolean())
            c.game.potRule = args["potRule"].get<bool>();
        zone_.SetRoomVariables(*room, {{"settings", SFSValue::Object(copy), false, true}});
        return Json{{"ok", true}, {"note", "rules apply from the next game"}};
    }
    if (what == "finish") {
        const int side = args.value("side", 1);
        if (!m.FinishNow(side)) return Fail("no game runs, or side is not 1 or 2");
        return Json{{"ok", true}};
    }
    if (what == "robot_card") {
        if (!m.SetRobotNextCard(args.value("seat", 0), args.value("card", 0)))
            return Fail("seat and card out of range");
        return Json{{"ok", true}};
    }
    return Fail("unknown table control " + what);
}

}  // namespace

// The temporary shared_ptr is what makes shared_from_this work inside Install. It ends with this
// line, and from then on the copies held by the registered handlers keep the area alive.
void InstallTableArea(Zone& zone, TableAreaOptions options) {
    std::make_shared<Area>(zone, options)->Install();
}

}  // namespace kolvar::server
