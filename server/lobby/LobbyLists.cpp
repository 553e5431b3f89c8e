// The lobby's remaining rows: "$CPUV" (first-login answers in "puv"), the top players "$TP", the
// best users "$GBU", and the staff-only debug command "$DC".

#include <algorithm>

#include "server/Zone.h"
#include "server/lobby/LobbyExtensions.h"

namespace kolvar::server {

using gameserver::SFSArray;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using gameserver::SFSValue;

namespace {

// Caps the rows of both "$TP" and "$GBU", since each handler takes its rows from Richest.
constexpr size_t kListSize = 20;

// The hidden rule: a user who chose to be invisible is left out of lists, except for staff.
bool Visible(const Account& a, const User& viewer) {
    if (IsStaff(viewer.privilege)) return true;
    // Only an explicit 0 hides an account: settings without "isVisible" fall back to 1, and
    // settings that are not an object count as visible. The is_object test has to come first
    // because value() needs an object to look into.
    return !(a.settings.is_object() && a.settings.value("isVisible", 1) == 0);
}

// Returns pointers to the accounts themselves, not copies, so the handlers read them at once and
// never keep them past the request.
std::vector<const Account*> Richest(Zone& zone, const User& viewer) {
    std::vector<const Account*> out;
    for (const auto& [name, a] : zone.Accounts().All())
        if (Visible(a, viewer)) out.push_back(&a);
    // Equal balances keep the order of All(): chips of 500, 900 and 500 come out as 900, then the
    // first 500, then the second. This also settles who stays when a tie falls on the cut.
    std::stable_sort(out.begin(), out.end(),
                     [](const Account* x, const Account* y) { return x->chips > y->chips; });
    // Cutting comes after sorting, or rich accounts late in All() would be lost. The size test
    // matters too: resize on a shorter list would pad it with null pointers, which the handlers
    // dereference.
    if (out.size() > kListSize) out.resize(kListSize);
    return out;
}

// A user found in the zone supplies the live "profile" variable; otherwise both picture addresses
// are empty strings. Either way the caller gets a new object, so nesting it in an answer does not
// hand out the user's own variable.
SFSObjectPtr Profile(Zone& zone, const Account& a) {
    User* u = zone.FindUserByName(a.userName);
    auto profile = u ? u->ObjectVar("profile") : nullptr;
    if (profile) return std::make_shared<SFSObject>(*profile);
    auto p = SFSObject::NewInstance();
    p->PutUtfString("thb", "");
    p->PutUtfString("big", "");
    return p;
}

SFSObjectPtr Chips(std::int64_t chips) {
    auto bp = SFSObject::NewInstance();
    bp->PutLong("p", chips);
    return bp;
}

void HandleTopPlayers(Zone& zone, User& user) {
    auto answer = SFSObject::NewInstance();
    // The rank is the key of the entry, "1" for the richest, so the answer is an object and not an
    // array. With nobody to list, it is sent empty.
    int rank = 1;
    for (const Account* a : Richest(zone, user)) {
        auto entry = SFSObject::NewInstance();
        entry->PutUtfString("userId", a->userName);
        entry->PutUtfString("screenName", a->screenName);
        entry->PutUtfString("gender", a->gender);
        auto profile = Profile(zone, *a);
        entry->PutUtfString("photo", profile->GetUtfString("thb"));
        entry->PutSFSObject("profile", profile);
        entry->PutBool("isVip", a->vip || a->vipSuper);
        entry->PutSFSObject("b_p", Chips(a->chips));
        answer->PutSFSObject(std::to_string(rank++), entry);
    }
    zone.SendExtension(user, "$TP", answer);
}

// Here the rank is just the position in "ul". The request's "type" and "duello" are echoed back
// and do not change which accounts Richest picks.
void HandleBestUsers(Zone& zone, User& user, const SFSObject& p) {
    auto answer = SFSObject::NewInstance();
    // The first request leaves the ranking to the server: the first type.
    answer->PutInt("type", p.GetInt("type", 1));
    // An absent "duello" stays absent in the answer instead of turning into false.
    if (p.ContainsKey("duello")) answer->PutBool("duello", p.GetBool("duello"));
    auto ul = SFSArray::NewInstance();
    for (const Account* a : Richest(zone, user)) {
        auto entry = SFSObject::NewInstance();
        entry->PutUtfString("userId", a->userName);
        entry->PutUtfString("screenName", a->screenName);
        entry->PutSFSObject("b_p", Chips(a->chips));
        auto level = SFSObject::NewInstance();
        level->PutInt("l", a->level);
        entry->PutSFSObject("level", level);
        entry->PutBool("isVip", a->vip || a->vipSuper);
        auto thumb = SFSObject::NewInstance();
        // Sends the small picture's address alone, whereas "$TP" passes the whole profile.
        thumb->PutUtfString("thb", Profile(zone, *a)->GetUtfString("thb"));
        entry->PutSFSObject("profile", thumb);
        ul->AddSFSObject(entry);
    }
    answer->PutSFSArray("ul", ul);
    zone.SendExtension(user, "$GBU", answer);
}

void HandlePuv(Zone& zone, User& user, const SFSObject& p) {
    const std::string cmd = p.GetUtfString("cmd");
    const auto value = p.TryGetInt("a");
    // A missing "a" leaves value empty and is refused before it is dereferenced. "an" with 2
    // passes, "ua" with 2 does not. As cmd must match one of two names, a request cannot add other
    // keys to the stored puv.
    const bool ok =
        value && ((cmd == "ua" && *value == 1) || (cmd == "an" && (*value == 1 || *value == 2)));
    Account* a = zone.FindAccount(user.name);
    if (!ok || !a) {
        zone.Log("$CPUV from " + user.name + " refused: only ua 1 and an 1 or 2");
        return;
    }
    // The account is changed first, then the whole puv is published: with {"ua":1} stored, "an" 2
    // sends both keys, not just the new one.
    a->puv[cmd] = *value;
    zone.SetUserVariables(user, {{"puv", SFSValue::Object(JsonToSfsObjectOrEmpty(a->puv)), true}});
}

void HandleDebug(Zone& zone, User& user, const SFSObject& p) {
    Account* a = zone.FindAccount(user.name);
    if (!IsStaff(user.privilege) || !a || p.GetUtfString("type") != "updateLevel") {
        zone.Log("$DC from " + user.name + " refused: staff only, type updateLevel");
        return;
    }
    // The new level feeds everything below: going from 4 to 5 sends "l" 5 and "rp" 5000, while
    // "mp" is 0 if the account has no "levelPoints".
    a->level += 1;
    auto level = SFSObject::NewInstance();
    level->PutInt("l", a->level);
    level->PutLong("mp", a->extra.value("levelPoints", std::int64_t{0}));
    level->PutLong("rp", 1000LL * a->level);
    zone.SetUserVariables(user, {{"level", SFSValue::Object(level), false}});
    // Must follow SetUserVariables, because the push sends the variable's current value and would
    // otherwise carry the old level.
    PushUserVariableUpdate(zone, user, {"level"});
    auto lc = SFSObject::NewInstance();
    lc->PutInt("l", a->level);
    zone.SendExtension(user, "$LC", lc);
}

}  // namespace

void InstallLobbyLists(Zone& zone) {
    auto& ext = zone.Extensions();
    const auto zoneScope = ExtensionScope::Zone;
    ext.Register("$TP", zoneScope, [](ExtensionRequest& r) { HandleTopPlayers(r.zone, r.user); });
    ext.Register("$GBU", zoneScope,
                 [](ExtensionRequest& r) { HandleBestUsers(r.zone, r.user, r.params); });
    ext.Register("$CPUV", zoneScope,
                 [](ExtensionRequest& r) { HandlePuv(r.zone, r.user, r.params); });
    ext.Register("$DC", zoneScope,
                 [](ExtensionRequest& r) { HandleDebug(r.zone, r.user, r.params); });
}

}  // namespace kolvar::server
