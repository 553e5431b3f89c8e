/*
 * Turns an account into a JSON object and back. The reader lays the keys it finds over the account
 * it is given, through two small helpers that decide what counts as present, and builds the ban
 * list entry by entry. The writer uses the same keys except the password, so its output can be
 * read back; a key added on one side needs its match on the other.
 */
#include "server/accounts/AccountJson.h"

namespace kolvar::server {

namespace {

template <typename T>
void Read(const Json& json, const char* key, T& field) {
    // A null counts as missing, so {"gems": null} leaves the field as it was. Other values go
    // through get, which throws when it cannot convert them.
    if (auto it = json.find(key); it != json.end() && !it->is_null()) field = it->get<T>();
}

// Unlike Read, this skips a value that is not an object without an error, and the field keeps what
// the account held.
void ReadObject(const Json& json, const char* key, Json& field) {
    if (auto it = json.find(key); it != json.end() && it->is_object()) field = *it;
}

}  // namespace

void ReadAccountJson(const Json& j, Account& a) {
    Read(j, "userName", a.userName);
    Read(j, "screenName", a.screenName);
    Read(j, "gender", a.gender);
    Read(j, "privilege", a.privilege);
    Read(j, "isGuest", a.isGuest);
    Read(j, "loginName", a.loginName);
    Read(j, "facebookId", a.facebookId);
    Read(j, "appleId", a.appleId);
    Read(j, "password", a.password);
    Read(j, "email", a.email);
    Read(j, "emailConfirmed", a.emailConfirmed);
    Read(j, "chips", a.chips);
    Read(j, "gems", a.gems);
    Read(j, "level", a.level);
    Read(j, "vip", a.vip);
    Read(j, "vipSuper", a.vipSuper);
    Read(j, "playedGames", a.playedGames);
    Read(j, "giftPoint", a.giftPoint);
    Read(j, "isSilent", a.isSilent);
    Read(j, "lastAddress", a.lastAddress);
    Read(j, "lastSeen", a.lastSeenUnix);
    ReadObject(j, "settings", a.settings);
    ReadObject(j, "puv", a.puv);
    ReadObject(j, "extra", a.extra);
    if (auto it = j.find("blocked"); it != j.end()) {
        if (it->is_object()) {
            a.blocked = *it;
        } else if (it->is_array()) {
            // The array form starts from an empty object, so it replaces the blocks held before:
            // ["a", "b"] becomes {"a": true, "b": true}. Entries that are not strings are passed
            // over.
            a.blocked = Json::object();
            for (const auto& b : *it)
                if (b.is_string()) a.blocked[b.get<std::string>()] = true;
        }
    }
    if (auto it = j.find("bans"); it != j.end() && it->is_array())
        for (const auto& b : *it) {
            // Each entry starts from a default Ban, so missing keys keep that type's defaults.
            // Bans are appended to those the account already holds, not put in their place.
            Ban ban;
            Read(b, "by", ban.by);
            Read(b, "date", ban.dateUnix);
            Read(b, "end", ban.endUnix);
            Read(b, "reason", ban.reason);
            Read(b, "mode", ban.mode);
            Read(b, "address", ban.address);
            a.bans.push_back(std::move(ban));
        }
}

Json AccountToJson(const Account& a) {
    Json bans = Json::array();
    for (const auto& b : a.bans)
        bans.push_back(Json{{"by", b.by},
                            {"date", b.dateUnix},
                            {"end", b.endUnix},
                            {"reason", b.reason},
                            {"mode", b.mode},
                            {"address", b.address}});
    return Json{{"userName", a.userName},
                {"screenName", a.screenName},
                {"gender", a.gender},
                {"privilege", a.privilege},
                {"isGuest", a.isGuest},
                {"loginName", a.loginName},
                {"facebookId", a.facebookId},
                {"appleId", a.appleId},
                {"email", a.email},
                {"emailConfirmed", a.emailConfirmed},
                {"chips", a.chips},
                {"gems", a.gems},
                {"level", a.level},
                {"vip", a.vip},
                {"vipSuper", a.vipSuper},
                {"playedGames", a.playedGames},
                {"giftPoint", a.giftPoint},
                {"isSilent", a.isSilent},
                {"settings", a.settings},
                {"puv", a.puv},
                {"blocked", a.blocked},
                {"bans", bans},
                {"lastAddress", a.lastAddress},
                {"lastSeen", a.lastSeenUnix},
                {"extra", a.extra}};
}

}  // namespace kolvar::server
