/*
 * Handles blocks, table invitations, gifts and push topics for a zone through one Social object
 * that its own registered handlers keep alive. Friendships and blocks are stored in the accounts,
 * while gift products, topics and invitation times sit in the object and are rebuilt by
 * LoadScenario. The command handlers run their checks first and change state only afterwards. A
 * refused command is only logged: the client gets no answer.
 */
#include "server/social/SocialArea.h"

#include <map>
#include <memory>
#include <vector>

#include "server/Zone.h"
#include "server/lobby/LobbyExtensions.h"

namespace kolvar::server {

using gameserver::SFSObject;
using gameserver::SFSValue;

namespace {

// Counted per ordered pair: A inviting B does not hold back B inviting A, or A inviting someone
// else.
constexpr std::int64_t kInviteIntervalMs = 10000;
constexpr std::int32_t kInviteSeconds = 10;
// A hostile client must not grow an account without end.
constexpr size_t kMaxBlocks = 500;
// GiveGift drops the oldest entry once the inbox passes this size.
constexpr size_t kGiftInboxKept = 100;

// The defaults stand in for keys a scenario leaves out. A gem price above zero selects payment in
// gems and the chip price is then ignored; with both at zero the gift is free.
struct Gift {
    std::string productId;
    std::int64_t chipPrice = 0;
    std::int32_t gemPrice = 0;
    std::int32_t imageId = 1;
    bool permanent = false;
};

// Returns a copy, so changes must be written back as SetFriends does. A missing or non-object
// "friends" reads as no friends.
Json FriendsOf(const Account& a) {
    const auto it = a.extra.find("friends");
    return it != a.extra.end() && it->is_object() ? *it : Json::object();
}

// Changes one side only. Callers must call it for both accounts, or AreFriends stays false.
void SetFriends(Account& a, const std::string& other, bool on) {
    Json friends = FriendsOf(a);
    if (on)
        friends[other] = true;
    else
        friends.erase(other);
    a.extra["friends"] = std::move(friends);
}

// Must be owned by a shared_ptr before Install runs, because shared_from_this needs an existing
// owner. The zone is held by reference and has to outlive the object.
class Social : public std::enable_shared_from_this<Social> {
public:
    explicit Social(Zone& zone) : zone_(zone) {}
    void Install();

private:
    // Returns void so that a handler can refuse and leave in one return statement.
    void Refuse(const User& user, const std::string& cmd, const std::string& why) {
        zone_.Log(cmd + " from " + user.name + " refused: " + why);
    }
    void LoadScenario(const Json& scenario);
    void Block(ExtensionRequest& r);
    void InviteFriend(ExtensionRequest& r);
    void GiveGift(ExtensionRequest& r);
    void SendTopics(User& user);
    Json Friendship(const Json& args);

    Zone& zone_;
    std::map<std::string, Gift> gifts_;  // by full product id
    std::vector<std::string> topics_;
    std::map<std::pair<std::string, std::string>, std::int64_t> lastInvite_;  // (from, to) -> ms
};

// Replaces the products and topics of the previous scenario and forgets invitation times, so the
// first invitation after a load is never held back by the interval. Friendships are only added
// here; none is removed.
void Social::LoadScenario(const Json& scenario) {
    gifts_.clear();
    topics_.clear();
    lastInvite_.clear();
    for (const Json& g : scenario.value("gifts", Json::array())) {
        if (!g.is_object() || !g.contains("product_id")) continue;
        Gift gift;
        gift.productId = g["product_id"].get<std::string>();
        gift.chipPrice = g.value("tq_price", std::int64_t{0});
        gift.gemPrice = g.value("gem_price", 0);
        gift.imageId = g.value("image_id", 1);
        gift.permanent = g.value("permanent", false);
        // A product id listed twice keeps the later entry.
        gifts_[gift.productId] = gift;
    }
    for (const Json& t : scenario.value("fbtTopics", Json::array()))
        if (t.is_string()) topics_.push_back(t.get<std::string>());
    // Friendships named by the scenario's accounts, kept on both sides.
    for (const Json& a : scenario.value("accounts", Json::array())) {
        if (!a.is_object() || !a.contains("userName") || !a.contains("friends")) continue;
        // A userName that is not a string is turned into its JSON text, so the number 42 finds
        // account "42".
        const std::string name =
            a["userName"].is_string() ? a["userName"].get<std::string>() : a["userName"].dump();
        Account* mine = zone_.FindAccount(name);
        for (const Json& f : a["friends"]) {
            // Listing a friend on one side is enough, since both accounts are written. Unknown
            // names, non-strings and the account itself are skipped.
            Account* theirs = f.is_string() ? zone_.FindAccount(f.get<std::string>()) : nullptr;
            if (!mine || !theirs || theirs == mine) continue;
            SetFriends(*mine, theirs->userName, true);
            SetFriends(*theirs, mine->userName, true);
        }
    }
}

// "$BU" {"blockedId", "type": "add" | "remove", "n"}
void Social::Block(ExtensionRequest& r) {
    const auto target = r.params.TryGetUtfString("blockedId");
    const std::string type = r.params.GetUtfString("type");
    Account* mine = zone_.FindAccount(r.user.name);
    if (!target || (type != "add" && type != "remove"))
        return Refuse(r.user, r.cmd, "blockedId and type add or remove needed");
    if (*target == r.user.name) return Refuse(r.user, r.cmd, "blocking oneself");
    if (!mine || !zone_.FindAccount(*target)) return Refuse(r.user, r.cmd, "no such user");
    if (type == "add") {
        // The cap applies to new names only: at 500 blocks, adding a name already blocked still
        // succeeds.
        if (!mine->Blocks(*target) && mine->blocked.size() >= kMaxBlocks)
            return Refuse(r.user, r.cmd, "too many blocks");
        mine->blocked[*target] = true;
    } else {
        // Removing a name that was not blocked changes nothing and is still answered.
        mine->blocked.erase(*target);
    }
    // Sends the whole block list rather than the single change.
    zone_.SetUserVariables(
        r.user, {{"bln", SFSValue::Object(JsonToSfsObjectOrEmpty(mine->blocked)), true}});
    auto answer = SFSObject::NewInstance();
    answer->PutUtfString("t", type);
    answer->PutUtfString("name", *target);
    zone_.SendExtension(r.user, "$MB", answer);
}

// "$IMF" {"id": the friend's user name}: the inviter sits at a table.
void Social::InviteFriend(ExtensionRequest& r) {
    const auto id = r.params.TryGetUtfString("id");
    if (!id) return Refuse(r.user, r.cmd, "no id");
    // A watcher has no playerId above zero and does not count as seated. The loop does not stop at
    // a match, so with several tables the last one in the user's room list is used.
    const Room* table = nullptr;
    for (std::int32_t roomId : r.user.rooms)
        if (const Room* room = zone_.FindRoom(roomId); room && room->isGame) {
            const Occupant* o = room->Find(r.user.id);
            if (o && o->playerId > 0) table = room;
        }
    if (!table) return Refuse(r.user, r.cmd, "not seated at a table");
    Account* mine = zone_.FindAccount(r.user.name);
    Account* theirs = zone_.FindAccount(*id);
    if (!mine || !theirs || !AreFriends(*mine, *theirs))
        return Refuse(r.user, r.cmd, "not friends");
    User* friendUser = zone_.FindUserByName(*id);
    if (!friendUser || friendUser->session == 0) return Refuse(r.user, r.cmd, "friend offline");
    // Only an explicit 0 turns invitations off; a friend with no settings, or none for this,
    // accepts them.
    auto settings = friendUser->ObjectVar("settings");
    if (settings && settings->GetInt("invitation", 1) == 0)
        return Refuse(r.user, r.cmd, "the friend takes no invitations");
    if (mine->Blocks(*id) || theirs->Blocks(r.user.name))
        return Refuse(r.user, r.cmd, "a block between them");
    // Checked last and stamped only on success, so refused attempts never restart the wait. After
    // an invitation at 0 ms, one at 9,999 is refused and one at 10,000 goes through.
    const std::int64_t now = zone_.Clock().NowMs();
    auto last = lastInvite_.find({r.user.name, *id});
    if (last != lastInvite_.end() && now - last->second < kInviteIntervalMs)
        return Refuse(r.user, r.cmd, "within 10 s of the last invitation");
    lastInvite_[{r.user.name, *id}] = now;
    std::string screenName = r.user.StringVar("screenName");
    if (screenName.empty()) screenName = mine->screenName;
    zone_.Notice(*friendUser, screenName + " sizi masasına davet ediyor.",
                 Json{{"code", 2},
                      {"t", kInviteSeconds},
                      {"sn", screenName},
                      {"rg", table->group},
                      {"rn", table->name}});
}

// "$SGUTU" {"u": receiver, "p": product id} to the table: both seated there (or a gift to
// oneself); paid in gems when the gift has a gem price, else in chips.
void Social::GiveGift(ExtensionRequest& r) {
    if (!r.room || !r.room->isGame) return Refuse(r.user, r.cmd, "not a table");
    const auto receiver = r.params.TryGetUtfString("u");
    const auto productId = r.params.TryGetUtfString("p");
    if (!receiver || !productId) return Refuse(r.user, r.cmd, "u and p needed");
    const Occupant* giver = r.room->Find(r.user.id);
    if (!giver || giver->playerId <= 0) return Refuse(r.user, r.cmd, "the giver is not seated");
    // The receiver must hold a seat in this same room, being online is not enough. For a gift to
    // oneself, seat and giver are the same occupant.
    User* to = zone_.FindUserByName(*receiver);
    const Occupant* seat = to ? r.room->Find(to->id) : nullptr;
    if (!seat || seat->playerId <= 0) return Refuse(r.user, r.cmd, "the receiver is not seated");
    auto gift = gifts_.find(*productId);
    if (gift == gifts_.end()) return Refuse(r.user, r.cmd, "no such gift " + *productId);
    Account* payer = zone_.FindAccount(r.user.name);
    if (!payer) return Refuse(r.user, r.cmd, "no account");
    // Product, seats and account are settled by now; only the balance can still refuse, and it is
    // tested before anything is deducted.
    const Gift& g = gift->second;
    // A gift priced at 5 gems and 1,000 chips costs 5 gems and no chips.
    if (g.gemPrice > 0) {
        if (payer->gems < g.gemPrice) return Refuse(r.user, r.cmd, "not enough gems");
        payer->gems -= g.gemPrice;
        zone_.SetUserVariables(r.user, {{"gem", SFSValue::Int(payer->gems), false}});
        PushUserVariableUpdate(zone_, r.user, {"gem"});
    } else {
        if (payer->chips < g.chipPrice) return Refuse(r.user, r.cmd, "not enough chips");
        payer->chips -= g.chipPrice;
        // The chip balance travels inside an object under "p", while the gem balance is a plain
        // integer.
        auto bp = SFSObject::NewInstance();
        bp->PutLong("p", payer->chips);
        zone_.SetUserVariables(r.user, {{"b_p", SFSValue::Object(bp), false}});
        PushUserVariableUpdate(zone_, r.user, {"b_p"});
    }
    if (Account* a = zone_.FindAccount(*receiver)) {
        // Starts with image 1 in both slots and replaces just one: a first permanent gift with
        // image 7 gives "p" 7 and leaves "t" at 1.
        Json details = a->extra.value("details", Json{{"gift", {{"p", 1}, {"t", 1}}}});
        details["gift"][g.permanent ? "p" : "t"] = g.imageId;
        a->extra["details"] = details;
        Json inbox = a->extra.value("giftInbox", Json::array());
        inbox.push_back({{"from", r.user.name},
                         {"product_id", g.productId},
                         {"image_id", g.imageId},
                         {"t", zone_.Clock().UnixSeconds()}});
        // New gifts are appended, so the front is the oldest. One removal suffices because one
        // gift is added per call.
        if (inbox.size() > kGiftInboxKept) inbox.erase(inbox.begin());
        a->extra["giftInbox"] = std::move(inbox);
        zone_.SetUserVariables(
            *to, {{"details", SFSValue::Object(JsonToSfsObjectOrEmpty(details)), false}});
    }
    // Tells the whole table by seat number, not user name: "ss" is the giver, "rs" a list holding
    // the one receiver, "ii" the image.
    auto push = SFSObject::NewInstance();
    push->PutInt("ss", giver->playerId);
    push->PutIntArray("rs", {seat->playerId});
    push->PutInt("ii", g.imageId);
    zone_.SendExtensionToRoom(*r.room, "$SGUTU", push);
}

void Social::SendTopics(User& user) {
    if (topics_.empty() || user.session == 0) return;
    auto p = SFSObject::NewInstance();
    p->PutUtfStringArray("t", topics_);
    zone_.SendExtension(user, "$FBT", p);
}

// {"op": "friendship", "users": [a, b], "on": bool}
Json Social::Friendship(const Json& args) {
    // A missing "users" becomes an empty array and fails the size test. Leaving out "on" makes the
    // two friends.
    const Json users = args.value("users", Json::array());
    if (!users.is_array() || users.size() != 2 || !users[0].is_string() || !users[1].is_string())
        return Json{{"ok", false}, {"error", "users: two user names"}};
    Account* a = zone_.FindAccount(users[0].get<std::string>());
    Account* b = zone_.FindAccount(users[1].get<std::string>());
    if (!a || !b || a == b) return Json{{"ok", false}, {"error", "two different known users"}};
    const bool on = args.value("on", true);
    SetFriends(*a, b->userName, on);
    SetFriends(*b, a->userName, on);
    return Json{{"ok", true}};
}

void Social::Install() {
    // Each handler copies this pointer, so the object lives as long as the zone keeps its
    // handlers.
    auto self = shared_from_this();
    auto& ext = zone_.Extensions();
    ext.Register("$BU", ExtensionScope::Zone, [self](ExtensionRequest& r) { self->Block(r); });
    ext.Register("$IMF", ExtensionScope::Zone,
                 [self](ExtensionRequest& r) { self->InviteFriend(r); });
    ext.Register("$SGUTU", ExtensionScope::Room,
                 [self](ExtensionRequest& r) { self->GiveGift(r); });
    ext.OnLogin([self](Zone&, User& user) { self->SendTopics(user); });
    ext.OnScenario([self](Zone&, const Json& scenario) { self->LoadScenario(scenario); });
    ext.RegisterControl("friendship",
                        [self](Zone&, const Json& args) { return self->Friendship(args); });
    // Loads the scenario already in place, so that gifts and topics do not have to wait for the
    // next OnScenario call.
    LoadScenario(zone_.CurrentScenario());
}

}  // namespace

// Both accounts must list each other. Only the presence of the name counts, not the value stored
// under it, which is why SetFriends erases the key instead of setting it to false.
bool AreFriends(const Account& a, const Account& b) {
    return FriendsOf(a).contains(b.userName) && FriendsOf(b).contains(a.userName);
}

void InstallSocialArea(Zone& zone) {
    // The temporary pointer ends with this statement; the copies made in Install carry the object
    // on.
    std::make_shared<Social>(zone)->Install();
}

}  // namespace kolvar::server
