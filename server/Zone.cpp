#include "server/Zone.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "platform/base/Log.h"
#include "server/LoginHash.h"

namespace kolvar::server {

using base::Log;
using gameserver::Envelope;
using gameserver::SFSArray;
using gameserver::SFSArrayPtr;
using gameserver::SFSDataType;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using gameserver::SFSValue;

namespace {

constexpr std::int32_t kFirstAccountNumber = 100001;
constexpr std::int32_t kLastAccountNumber = 899999999;  // robots start at 900000001
constexpr const char* kLobbyName = "lobby";
constexpr const char* kDefaultFont = "Myriad Web Pro";
constexpr const char* kDefaultColor = "#000000";

size_t CodePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string Lower(std::string text) {
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool IsColour(const std::string& text) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string FormatUnix(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &tm);
    return buffer;
}

SFSObjectPtr ToSfs(const Json& json) {
    auto converted = JsonToSfsObject(json.is_object() ? json : Json::object());
    return converted.object ? converted.object : SFSObject::NewInstance();
}

SFSValue ToSfsValue(const Json& json) {
    SFSValue value;
    std::string error;
    if (!JsonToSfsValue(json, value, error)) return SFSValue::Null();
    return value;
}

// The wire's variable types: null, bool, int, double, string, object, array.
std::uint8_t VariableType(const SFSValue& value) {
    switch (value.Type()) {
        case SFSDataType::Null:
            return 0;
        case SFSDataType::Bool:
            return 1;
        case SFSDataType::Byte:
        case SFSDataType::Short:
        case SFSDataType::Int:
            return 2;
        case SFSDataType::Long:
        case SFSDataType::Float:
        case SFSDataType::Double:
            return 3;
        case SFSDataType::UtfString:
        case SFSDataType::Text:
            return 4;
        case SFSDataType::SFSObject:
            return 5;
        default:
            return 6;
    }
}

// The value in the wire type its variable type names.
SFSValue VariableValue(const SFSValue& value) {
    switch (VariableType(value)) {
        case 0:
            return SFSValue::Null();
        case 1:
            return value;
        case 2: {
            std::int32_t v = 0;
            if (auto* b = value.As<std::uint8_t>()) v = *b;
            if (auto* s = value.As<std::int16_t>()) v = *s;
            if (auto* i = value.As<std::int32_t>()) v = *i;
            return SFSValue::Int(v);
        }
        case 3: {
            double v = 0;
            if (auto* l = value.As<std::int64_t>()) v = static_cast<double>(*l);
            if (auto* f = value.As<float>()) v = *f;
            if (auto* d = value.As<double>()) v = *d;
            return SFSValue::Double(v);
        }
        case 4:
            return SFSValue::UtfString(*value.As<std::string>());
        case 5:
            return value;
        default:
            break;
    }
    if (value.Type() == SFSDataType::SFSArray) return value;
    // Typed arrays travel as arrays of their elements.
    auto array = SFSArray::NewInstance();
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::vector<bool>>) {
                for (bool b : v) array->AddBool(b);
            } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
                for (auto b : v) array->AddByte(b);
            } else if constexpr (std::is_same_v<T, std::vector<std::int16_t>>) {
                for (auto s : v) array->AddShort(s);
            } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
                for (auto i : v) array->AddInt(i);
            } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
                for (auto l : v) array->AddLong(l);
            } else if constexpr (std::is_same_v<T, std::vector<float>>) {
                for (auto f : v) array->AddFloat(f);
            } else if constexpr (std::is_same_v<T, std::vector<double>>) {
                for (auto d : v) array->AddDouble(d);
            } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
                for (const auto& s : v) array->AddUtfString(s);
            }
        },
        value.Data());
    return SFSValue::Array(array);
}

Envelope MakeEnvelope(std::uint8_t controller, std::int16_t action, SFSObjectPtr params) {
    Envelope e;
    e.controller = controller;
    e.action = action;
    e.params = params ? std::move(params) : SFSObject::NewInstance();
    return e;
}

}  // namespace

bool ZoneFaults::Counted::Take() {
    if (remaining == 0) return false;
    if (remaining > 0) --remaining;
    return true;
}

Zone::Zone(ServerClock& clock, Random& random, Journal& journal, IOutbound& outbound)
    : clock_(clock), random_(random), journal_(journal), outbound_(outbound) {
    Reset();
}

Zone::~Zone() {
    for (auto& [id, invitation] : invitations_) clock_.Cancel(invitation.timer);
    for (auto id : delayed_) clock_.Cancel(id);
}

// ---------------------------------------------------------------------------------------------
// Scenario

void Zone::BuildDefaultGroups() {
    Json salons = Json::array();
    auto salon = [&](const std::string& name, int index, std::int64_t minEntry,
                     const std::string& title, const std::string& range) {
        salons.push_back(Json{{"name", name},
                              {"indexNo", index},
                              {"mIndexNo", index},
                              {"min_entery", minEntry},
                              {"title", title},
                              {"bet_range", range},
                              {"muc", 150}});
    };
    salon("caylakvesk", 1, 1500, "Çaylak Vesk", "1000-10000");
    salon("hanvesk", 2, 15000, "Han Vesk", "10000-100000");
    salon("beyvesk", 3, 150000, "Bey Vesk", "100000-1000000");
    salon("seriSalon", 4, 1500, "Seri Salon", "1000-1000");
    for (int type = 6; type <= 9; ++type)
        salon("duello" + std::to_string(type), 4 + type - 5, 1500 * (type - 5), "Düello",
              std::to_string(1000 * (type - 5)) + "-" + std::to_string(1000 * (type - 5)));
    salon("adminVesk", 9, 0, "Admin Vesk", "1000-1000000");
    salons.back()["staff"] = true;
    LoadGroups(salons);
}

std::string Zone::LoadGroups(const Json& salons) {
    if (!salons.is_array()) return "salons must be an array";
    for (const auto& s : salons) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
            return "a salon needs a name";
        const std::string name = s["name"].get<std::string>();
        if (name.empty() || name == kLobbyName || FindGroup(name))
            return "bad or repeated salon name " + name;
        Group group;
        group.name = name;
        group.staffOnly = s.value("staff", name == "adminVesk");
        group.salon = Json::object();
        for (auto it = s.begin(); it != s.end(); ++it)
            if (it.key() != "name" && it.key() != "staff") group.salon[it.key()] = it.value();
        if (!group.salon.contains("muc")) group.salon["muc"] = 150;
        groups_.push_back(group);
        RoomSpec spec;
        spec.name = name;
        spec.group = name;
        spec.maxUsers = static_cast<std::int16_t>(
            std::clamp<std::int64_t>(group.salon.value("muc", 150), 1, 32767));
        spec.vars.push_back({"chatStatus", SFSValue::Bool(true), false, false});
        Room& room = CreateRoom(spec);
        groups_.back().salonRoomId = room.id;
    }
    return {};
}

std::string Zone::LoadAccount(const Json& a) {
    if (!a.is_object()) return "an account must be an object";
    Account account;
    account.userName = a.value("userName", "");
    if (!account.userName.empty() &&
        (!AllDigits(account.userName) || account.userName.size() > 9 || account.userName[0] == '0'))
        return "user name must be up to 9 digits without a leading zero: " + account.userName;
    if (FindAccount(account.userName)) return "repeated user name " + account.userName;
    account.screenName = a.value("screenName", "");
    account.gender = a.value("gender", "m");
    account.privilege =
        static_cast<std::int16_t>(a.value("privilege", a.value("isGuest", false) ? 0 : 1));
    account.isGuest = a.value("isGuest", false);
    account.loginName = a.value("loginName", "");
    account.facebookId = a.value("facebookId", "");
    account.appleId = a.value("appleId", "");
    account.password = a.value("password", "");
    account.email = a.value("email", "");
    account.emailConfirmed = a.value("emailConfirmed", true);
    account.chips = a.value("chips", settings_.newAccountChips);
    account.gems = a.value("gems", 0);
    account.level = a.value("level", 1);
    account.vip = a.value("vip", false);
    account.vipSuper = a.value("vipSuper", false);
    account.playedGames = a.value("playedGames", 0);
    account.isSilent = a.value("isSilent", 0);
    if (a.contains("settings") && a["settings"].is_object()) account.settings = a["settings"];
    account.puv = a.contains("puv") && a["puv"].is_object() ? a["puv"] : settings_.newAccountPuv;
    if (a.contains("blocked") && a["blocked"].is_array())
        for (const auto& b : a["blocked"])
            if (b.is_string()) account.blocked[b.get<std::string>()] = true;
    if (a.contains("ban") && a["ban"].is_object()) {
        Ban ban;
        ban.reason = a["ban"].value("reason", "");
        ban.endUnix = a["ban"].value("end", std::int64_t{0});
        ban.dateUnix = clock_.UnixSeconds();
        account.bans.push_back(ban);
    }
    if (account.screenName.empty() && !account.isGuest) account.screenName = account.loginName;
    Account& added = AddAccount(std::move(account));
    if (added.screenName.empty())
        added.screenName = added.isGuest ? NewGuestScreenName() : added.userName;
    return {};
}

std::string Zone::LoadScenario(const Json& scenario) {
    try {
        return LoadScenarioUnchecked(scenario);
    } catch (const std::exception& e) {
        // A value of the wrong type: start from the default scenario rather than half of this one.
        LoadScenarioUnchecked(Json::object());
        return std::string("scenario: ") + e.what();
    }
}

std::string Zone::LoadScenarioUnchecked(const Json& scenario) {
    if (!scenario.is_object()) return "a scenario is a JSON object";
    // Everything goes, sockets stay: connected sessions start over before their login.
    for (auto& [id, session] : sessions_) session.userId = 0;
    for (auto& [id, invitation] : invitations_) clock_.Cancel(invitation.timer);
    for (auto id : delayed_) clock_.Cancel(id);
    delayed_.clear();
    invitations_.clear();
    users_.clear();
    rooms_.clear();
    groups_.clear();
    accounts_.clear();
    faults_ = ZoneFaults{};
    const std::string pictureBase = settings_.pictureBase;
    settings_ = ZoneSettings{};
    settings_.pictureBase = pictureBase;
    nextRoomId_ = 1;
    nextInvitationId_ = 1;

    settings_.zoneName = scenario.value("zone", settings_.zoneName);
    settings_.compressionThreshold =
        scenario.value("compressionThreshold", settings_.compressionThreshold);
    settings_.maxMessageSize = scenario.value("maxMessageSize", settings_.maxMessageSize);
    settings_.floodLimitPerSecond = scenario.value("floodLimit", settings_.floodLimitPerSecond);
    settings_.guestNameLogins = scenario.value("guestNameLogins", true);
    if (scenario.contains("newAccount") && scenario["newAccount"].is_object()) {
        const Json& n = scenario["newAccount"];
        settings_.newAccountChips = n.value("chips", settings_.newAccountChips);
        if (n.contains("puv") && n["puv"].is_object()) settings_.newAccountPuv = n["puv"];
    }
    if (scenario.value("firstLoginPages", false))
        settings_.newAccountPuv = Json{{"ua", 0}, {"an", 0}};
    if (scenario.contains("minVersion") && scenario["minVersion"].is_number_integer())
        settings_.minVersion = scenario["minVersion"].get<std::int64_t>();
    settings_.updateUrl = scenario.value("updateUrl", settings_.updateUrl);
    if (scenario.contains("ar")) settings_.adSettings = scenario["ar"];
    if (scenario.contains("facebookTokens") && scenario["facebookTokens"].is_object())
        settings_.facebookTokens = scenario["facebookTokens"];
    if (scenario.contains("appleTokens") && scenario["appleTokens"].is_object())
        settings_.appleTokens = scenario["appleTokens"];

    RoomSpec lobby;
    lobby.name = kLobbyName;
    lobby.maxUsers = 32767;
    lobby.vars.push_back(
        {"isUpdate", SFSValue::Bool(scenario.value("isUpdate", false)), false, false});
    lobbyId_ = CreateRoom(lobby).id;

    std::string error;
    if (scenario.contains("salons"))
        error = LoadGroups(scenario["salons"]);
    else
        BuildDefaultGroups();
    if (error.empty() && scenario.contains("accounts")) {
        if (!scenario["accounts"].is_array())
            error = "accounts must be an array";
        else
            for (const auto& a : scenario["accounts"]) {
                error = LoadAccount(a);
                if (!error.empty()) break;
            }
    }
    Changed();
    return error;
}

// ---------------------------------------------------------------------------------------------
// Accounts and lookups

Account* Zone::FindAccount(const std::string& userName) {
    auto it = accounts_.find(userName);
    return it == accounts_.end() ? nullptr : &it->second;
}

Account* Zone::FindAccountByLogin(const std::string& loginName) {
    if (loginName.empty()) return nullptr;
    const std::string wanted = Lower(loginName);
    for (auto& [name, account] : accounts_)
        if (!account.isGuest && !account.loginName.empty() && Lower(account.loginName) == wanted)
            return &account;
    return nullptr;
}

Account* Zone::FindAccountByScreenName(const std::string& screenName) {
    const std::string wanted = Lower(screenName);
    for (auto& [name, account] : accounts_)
        if (Lower(account.screenName) == wanted) return &account;
    return nullptr;
}

std::int32_t Zone::NextAccountNumber() {
    std::int32_t next = kFirstAccountNumber;
    for (const auto& [name, account] : accounts_)
        if (account.id >= next && account.id <= kLastAccountNumber) next = account.id + 1;
    return next;
}

Account& Zone::AddAccount(Account account) {
    if (account.userName.empty()) account.userName = std::to_string(NextAccountNumber());
    account.id = static_cast<std::int32_t>(std::stol(account.userName));
    if (account.settings.empty())
        account.settings = Json{{"invitation", 1},
                                {"privateChat", 1},
                                {"tableChat", 1},
                                {"sound", 1},
                                {"chatBalloon", 1},
                                {"isVisible", 1},
                                {"fontType", kDefaultFont},
                                {"color", kDefaultColor},
                                {"nickColor", kDefaultColor}};
    const std::string key = account.userName;
    return accounts_.insert_or_assign(key, std::move(account)).first->second;
}

std::string Zone::NewGuestScreenName() {
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::string name = "Misafir" + random_.Digits(6);
        if (!FindAccountByScreenName(name)) return name;
    }
    return "Misafir" + std::to_string(NextAccountNumber());
}

std::string Zone::UniqueScreenName(const std::string& wanted) {
    const std::string base = wanted.empty() ? std::string("Oyuncu") : wanted.substr(0, 16);
    if (!FindAccountByScreenName(base)) return base;
    for (int n = 2; n < 100000; ++n)
        if (!FindAccountByScreenName(base + std::to_string(n))) return base + std::to_string(n);
    return base + random_.Digits(6);
}

Account* Zone::SocialAccount(Session& session, const std::string& un, const SFSObject& data) {
    if (data.GetBool("isFacebook")) {
        // The user name is the access token: it is never logged or echoed.
        const Json& tokens = settings_.facebookTokens;
        if (un.empty() || !tokens.contains(un) || !tokens[un].is_object()) {
            LoginFailed(session, 3, {""}, "unknown Facebook token");
            return nullptr;
        }
        const Json& identity = tokens[un];
        const std::string facebookId = identity.value("id", "");
        if (facebookId.empty()) {
            LoginFailed(session, 3, {""}, "Facebook token without an id");
            return nullptr;
        }
        for (auto& [name, account] : accounts_)
            if (account.facebookId == facebookId) return &account;
        const std::string guestName = data.GetUtfString("guest4fb");
        Account* guest = guestName.empty() ? nullptr : FindAccountByScreenName(guestName);
        if (guest && guest->isGuest) {
            // The guest becomes the Facebook account: balances kept, guest name retired.
            guest->isGuest = false;
            guest->privilege = std::max<std::int16_t>(guest->privilege, kPrivilegeMember);
            guest->facebookId = facebookId;
            guest->screenName = UniqueScreenName(identity.value("name", ""));
            guest->gender = identity.value("gender", guest->gender);
            Log("guest " + guest->userName + " converted to a Facebook account", &session);
            return guest;
        }
        Account fresh;
        fresh.facebookId = facebookId;
        fresh.screenName = UniqueScreenName(identity.value("name", ""));
        fresh.gender = identity.value("gender", "m");
        fresh.chips = settings_.newAccountChips;
        fresh.puv = settings_.newAccountPuv;
        fresh.puv["p"] = settings_.newAccountChips;
        return &AddAccount(std::move(fresh));
    }
    const std::string token = data.GetUtfString("appleIdToken");
    const Json& tokens = settings_.appleTokens;
    if (un.empty() || token.empty() || !tokens.contains(un) || !tokens[un].is_string() ||
        tokens[un].get<std::string>() != token) {
        LoginFailed(session, 3, {""}, "Apple identity not confirmed");
        return nullptr;
    }
    for (auto& [name, account] : accounts_)
        if (account.appleId == un) return &account;
    Account fresh;
    fresh.appleId = un;
    fresh.screenName = UniqueScreenName(data.GetUtfString("appleDisplayName"));
    fresh.chips = settings_.newAccountChips;
    fresh.puv = settings_.newAccountPuv;
    fresh.puv["p"] = settings_.newAccountChips;
    return &AddAccount(std::move(fresh));
}

User* Zone::FindUser(std::int32_t id) {
    auto it = users_.find(id);
    return it == users_.end() ? nullptr : &it->second;
}

User* Zone::FindUserByName(const std::string& userName) {
    for (auto& [id, user] : users_)
        if (user.name == userName) return &user;
    return nullptr;
}

User* Zone::UserOfSession(SessionId session) {
    auto it = sessions_.find(session);
    if (it == sessions_.end() || it->second.userId == 0) return nullptr;
    return FindUser(it->second.userId);
}

Room* Zone::FindRoom(std::int32_t id) {
    auto it = rooms_.find(id);
    return it == rooms_.end() ? nullptr : &it->second;
}

Room* Zone::FindRoomByName(const std::string& name) {
    for (auto& [id, room] : rooms_)
        if (room.name == name) return &room;
    return nullptr;
}

Group* Zone::FindGroup(const std::string& name) {
    for (auto& g : groups_)
        if (g.name == name) return &g;
    return nullptr;
}

Room& Zone::Lobby() {
    return rooms_.at(lobbyId_);
}

std::vector<Room*> Zone::RoomsOfGroup(const std::string& group) {
    std::vector<Room*> out;
    Group* g = FindGroup(group);
    if (g)
        if (Room* salon = FindRoom(g->salonRoomId)) out.push_back(salon);
    for (auto& [id, room] : rooms_)
        if (room.group == group && (!g || room.id != g->salonRoomId)) out.push_back(&room);
    return out;
}

std::vector<User*> Zone::Subscribers(const std::string& group) {
    std::vector<User*> out;
    for (auto& [id, user] : users_)
        if (user.groups.count(group)) out.push_back(&user);
    return out;
}

bool Zone::SharesRoom(const User& a, const User& b) const {
    for (auto id : a.rooms)
        if (b.InRoom(id)) return true;
    return false;
}

bool Zone::AtSameTable(const User& a, const User& b) const {
    for (auto id : a.rooms) {
        auto it = rooms_.find(id);
        if (it != rooms_.end() && it->second.isGame && b.InRoom(id)) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Wire arrays

SFSArrayPtr Zone::UserVariableArray(const UserVariable& var) {
    auto a = SFSArray::NewInstance();
    a->AddUtfString(var.name);
    a->AddByte(VariableType(var.value));
    a->Add(VariableValue(var.value));
    a->AddBool(var.isPrivate);
    return a;
}

SFSArrayPtr Zone::RoomVariableArray(const RoomVariable& var) {
    auto a = SFSArray::NewInstance();
    a->AddUtfString(var.name);
    a->AddByte(VariableType(var.value));
    a->Add(VariableValue(var.value));
    a->AddBool(var.isPrivate);
    a->AddBool(var.isPersistent);
    return a;
}

SFSArrayPtr Zone::RoomArray(const Room& room) const {
    auto a = SFSArray::NewInstance();
    a->AddInt(room.id);
    a->AddUtfString(room.name);
    a->AddUtfString(room.group);
    a->AddBool(room.isGame);
    a->AddBool(room.isHidden);
    a->AddBool(!room.password.empty());
    a->AddShort(room.UserCount());
    a->AddShort(room.maxUsers);
    auto vars = SFSArray::NewInstance();
    for (const auto& v : room.vars)
        if (!v.isPrivate) vars->AddSFSArray(RoomVariableArray(v));
    a->AddSFSArray(vars);
    if (room.isGame) {
        a->AddShort(room.SpectatorCount());
        a->AddShort(room.maxSpectators);
    }
    return a;
}

SFSArrayPtr Zone::UserArray(const User& user, const Room* room, const User* viewer) const {
    auto a = SFSArray::NewInstance();
    a->AddInt(user.id);
    a->AddUtfString(user.name);
    a->AddShort(user.privilege);
    std::int16_t playerId = 0;
    if (room)
        if (const Occupant* o = room->Find(user.id)) playerId = o->playerId;
    a->AddShort(playerId);
    const bool owner = viewer && viewer->id == user.id;
    auto vars = SFSArray::NewInstance();
    for (const auto& v : user.vars)
        if (owner || !v.isPrivate) vars->AddSFSArray(UserVariableArray(v));
    a->AddSFSArray(vars);
    return a;
}

// ---------------------------------------------------------------------------------------------
// Sending

void Zone::SendToSession(SessionId sessionId, const Envelope& envelope) {
    if (sessionId == 0) return;
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end() || it->second.closing) return;
    const Envelope* out = &envelope;
    Envelope replaced;
    if (envelope.controller == gameserver::kExtensionController && !faults_.overrides.empty() &&
        envelope.params) {
        const std::string cmd = envelope.params->GetUtfString("c");
        auto o = faults_.overrides.find(cmd);
        if (o != faults_.overrides.end() && o->second.Take()) {
            replaced = envelope;
            replaced.params = SFSObject::NewInstance();
            replaced.params->PutUtfString("c", cmd);
            replaced.params->PutSFSObject("p", ToSfs(o->second.params));
            if (envelope.params->ContainsKey("r"))
                replaced.params->PutInt("r", envelope.params->GetInt("r"));
            out = &replaced;
            if (o->second.remaining == 0) faults_.overrides.erase(o);
        }
    }
    const User* user = it->second.userId ? FindUser(it->second.userId) : nullptr;
    journal_.Record(clock_.NowMs(), false, sessionId, user ? user->name : std::string(), *out);
    outbound_.Send(sessionId, *out);
}

void Zone::SendSystem(const User& user, std::int16_t action, SFSObjectPtr params) {
    SendToSession(user.session,
                  MakeEnvelope(gameserver::kSystemController, action, std::move(params)));
}

void Zone::SendError(SessionId session, std::int16_t action, std::int16_t code,
                     std::vector<std::string> params) {
    auto p = SFSObject::NewInstance();
    p->PutShort("ec", code);
    p->PutUtfStringArray("ep", std::move(params));
    SendToSession(session, MakeEnvelope(gameserver::kSystemController, action, p));
}

void Zone::SendExtension(const User& user, const std::string& cmd, SFSObjectPtr params,
                         std::optional<std::int32_t> roomId) {
    auto p = SFSObject::NewInstance();
    p->PutUtfString("c", cmd);
    p->PutSFSObject("p", params ? params : SFSObject::NewInstance());
    if (roomId) p->PutInt("r", *roomId);
    SendToSession(user.session,
                  MakeEnvelope(gameserver::kExtensionController, SystemAction::CallExtension, p));
}

void Zone::SendExtensionToRoom(const Room& room, const std::string& cmd, SFSObjectPtr params) {
    const auto occupants = room.occupants;
    for (const auto& o : occupants)
        if (User* u = FindUser(o.userId)) SendExtension(*u, cmd, params, room.id);
}

void Zone::SendExtensionToZone(const std::string& cmd, SFSObjectPtr params) {
    for (auto& [id, user] : users_) SendExtension(user, cmd, params);
}

void Zone::Notice(const User& user, const std::string& message, const Json& extra) {
    Json p = Json{{"message", message}};
    for (auto it = extra.begin(); it != extra.end(); ++it) p[it.key()] = it.value();
    SendExtension(user, "$SM", ToSfs(p));
}

// ---------------------------------------------------------------------------------------------
// Sessions

void Zone::Log(const std::string& what, const Session* session) const {
    if (session)
        Log::Info("server: session ", session->id, " (", session->address, "): ", what);
    else
        Log::Info("server: ", what);
}

void Zone::Connected(SessionId session, const std::string& address) {
    Session s;
    s.id = session;
    s.address = address;
    sessions_[session] = s;
    Changed();
}

void Zone::SetSessionAddress(SessionId session, const std::string& address) {
    auto it = sessions_.find(session);
    if (it == sessions_.end()) return;
    it->second.address = address;
    if (User* u = UserOfSession(session)) u->address = address;
}

void Zone::Disconnected(SessionId sessionId) {
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end()) return;
    if (User* user = UserOfSession(sessionId)) RemoveUser(*user, true);
    sessions_.erase(sessionId);
    Changed();
}

void Zone::Disconnect(SessionId sessionId, std::optional<std::uint8_t> reason) {
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end() || it->second.closing) return;
    if (reason) {
        auto p = SFSObject::NewInstance();
        p->PutByte("dr", *reason);
        SendToSession(sessionId, MakeEnvelope(gameserver::kSystemController,
                                              SystemAction::ClientDisconnection, p));
    }
    it->second.closing = true;
    outbound_.Close(sessionId);
}

bool Zone::Flooding(Session& session) {
    if (settings_.floodLimitPerSecond <= 0) return false;
    const auto now = std::chrono::steady_clock::now();
    session.recent.push_back(now);
    while (!session.recent.empty() && now - session.recent.front() >= std::chrono::seconds(1))
        session.recent.pop_front();
    return session.recent.size() > static_cast<size_t>(settings_.floodLimitPerSecond);
}

std::string Zone::RequestName(const Envelope& e) {
    if (e.controller == gameserver::kExtensionController)
        return e.params ? e.params->GetUtfString("c") : "";
    switch (e.action) {
        case SystemAction::Handshake:
            return "handshake";
        case SystemAction::Login:
            return "login";
        case SystemAction::Logout:
            return "logout";
        case SystemAction::JoinRoom:
            return "join";
        case SystemAction::GenericMessage:
            return "message";
        case SystemAction::LeaveRoom:
            return "leave";
        case SystemAction::SubscribeRoomGroup:
            return "subscribe";
        case SystemAction::UnsubscribeRoomGroup:
            return "unsubscribe";
        case SystemAction::PingPong:
            return "ping";
        case SystemAction::InviteUser:
            return "invite";
        case SystemAction::InvitationReply:
            return "invitation_reply";
        default:
            return "system:" + std::to_string(e.action);
    }
}

void Zone::Received(SessionId sessionId, const Envelope& envelope) {
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end() || it->second.closing) return;
    Session& session = it->second;
    const User* user = UserOfSession(sessionId);
    journal_.Record(clock_.NowMs(), true, sessionId, user ? user->name : std::string(), envelope);
    if (Flooding(session)) {
        Log("more than " + std::to_string(settings_.floodLimitPerSecond) +
                " requests in a second, kicked",
            &session);
        Disconnect(sessionId, DisconnectReason::Kick);
        return;
    }
    const std::string name = RequestName(envelope);
    auto silent = faults_.silent.find(name);
    if (silent != faults_.silent.end() && silent->second.Take()) {
        Log("request " + name + " swallowed (silence fault)", &session);
        if (silent->second.remaining == 0) faults_.silent.erase(silent);
        return;
    }
    auto delay = faults_.delayMs.find(name);
    if (delay != faults_.delayMs.end() && delay->second > 0) {
        const auto id = clock_.Schedule(
            delay->second, [this, sessionId, envelope] { ProcessGuarded(sessionId, envelope); });
        delayed_.push_back(id);
        return;
    }
    ProcessGuarded(sessionId, envelope);
}

void Zone::ProcessGuarded(SessionId sessionId, const Envelope& envelope) {
    try {
        Process(sessionId, envelope);
    } catch (const std::exception& e) {
        // Never expected; if scenario data of a wrong type trips a handler, only this session pays.
        Log::Error("server: request ", RequestName(envelope), " of session ", sessionId,
                   " failed: ", e.what());
        Disconnect(sessionId, std::nullopt);
    }
}

void Zone::ApplyDropAfter(SessionId session, const std::string& stage) {
    if (!faults_.dropAfter || faults_.dropAfter->after != stage) return;
    if (!faults_.dropAfter->Take()) return;
    auto reason = faults_.dropAfter->reason;
    if (faults_.dropAfter->remaining == 0) faults_.dropAfter.reset();
    Disconnect(session, reason);
}

void Zone::Process(SessionId sessionId, const Envelope& envelope) {
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end() || it->second.closing) return;
    Session& session = it->second;
    const SFSObject& p = *envelope.params;
    const std::string name = RequestName(envelope);

    if (envelope.controller == gameserver::kExtensionController) {
        User* user = UserOfSession(sessionId);
        if (!user)
            Log("extension request " + name + " before login, ignored", &session);
        else if (envelope.action != SystemAction::CallExtension)
            Log("unknown extension action, ignored", &session);
        else
            HandleExtension(*user, p);
        ApplyDropAfter(sessionId, name);
        Changed();
        return;
    }
    if (envelope.controller != gameserver::kSystemController) {
        Log("unknown controller " + std::to_string(envelope.controller) + ", ignored", &session);
        return;
    }
    switch (envelope.action) {
        case SystemAction::Handshake:
            HandleHandshake(session, p);
            break;
        case SystemAction::Login:
            HandleLogin(session, p);
            break;
        case SystemAction::PingPong:
            SendToSession(sessionId, MakeEnvelope(gameserver::kSystemController,
                                                  SystemAction::PingPong, nullptr));
            break;
        case SystemAction::ManualDisconnection:
            Disconnect(sessionId, std::nullopt);
            break;
        default: {
            User* user = UserOfSession(sessionId);
            if (!user) {
                Log("request " + name + " before login, ignored", &session);
                break;
            }
            switch (envelope.action) {
                case SystemAction::Logout:
                    HandleLogout(session, *user);
                    break;
                case SystemAction::JoinRoom:
                    HandleJoin(session, *user, p);
                    break;
                case SystemAction::LeaveRoom:
                    HandleLeave(*user, p);
                    break;
                case SystemAction::SubscribeRoomGroup:
                    HandleSubscribe(session, *user, p);
                    break;
                case SystemAction::UnsubscribeRoomGroup:
                    HandleUnsubscribe(session, *user, p);
                    break;
                case SystemAction::GenericMessage:
                    HandleMessage(*user, p);
                    break;
                case SystemAction::InviteUser:
                    HandleInvite(*user, p);
                    break;
                case SystemAction::InvitationReply:
                    HandleInvitationReply(session, *user, p);
                    break;
                default:
                    // Variables, rooms, moderation and searches belong to the server alone.
                    Log("request " + name + " from " + user->name + " refused: not open to clients",
                        &session);
                    break;
            }
        }
    }
    // The session may be gone (a manual disconnection); ApplyDropAfter checks.
    if (HasSession(sessionId)) ApplyDropAfter(sessionId, name);
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Handshake and login

void Zone::HandleHandshake(Session& session, const SFSObject&) {
    if (faults_.handshakeError && faults_.handshakeError->Take()) {
        const auto fault = *faults_.handshakeError;
        if (faults_.handshakeError->remaining == 0) faults_.handshakeError.reset();
        SendError(session.id, SystemAction::Handshake, fault.code,
                  {fault.message.empty() ? std::string("handshake refused") : fault.message});
        return;
    }
    // A reconnection token starts a new session: the login reply offers no resume window.
    session.token = random_.Hex(32);
    auto p = SFSObject::NewInstance();
    p->PutUtfString("tk", session.token);
    p->PutInt("ct", settings_.compressionThreshold);
    p->PutInt("ms", settings_.maxMessageSize);
    SendToSession(session.id,
                  MakeEnvelope(gameserver::kSystemController, SystemAction::Handshake, p));
    ApplyDropAfter(session.id, "handshake");
}

void Zone::LoginFailed(Session& session, std::int16_t code, std::vector<std::string> params,
                       const std::string& why) {
    Log("login refused with code " + std::to_string(code) + ": " + why, &session);
    SendError(session.id, SystemAction::Login, code, std::move(params));
}

void Zone::HandleLogin(Session& session, const SFSObject& p) {
    if (session.token.empty()) {
        Log("login before the handshake, ignored", &session);
        return;
    }
    if (faults_.silentLogin && faults_.silentLogin->Take()) {
        if (faults_.silentLogin->remaining == 0) faults_.silentLogin.reset();
        Log("login left unanswered (fault)", &session);
        return;
    }
    const std::string zone = p.GetUtfString("zn");
    const std::string un = p.GetUtfString("un");
    const std::string pw = p.GetUtfString("pw");
    SFSObjectPtr data = p.GetSFSObject("p");
    if (!data) data = SFSObject::NewInstance();
    if (session.userId != 0) {
        LoginFailed(session, 6, {"", settings_.zoneName}, "already logged in");
        return;
    }
    if (faults_.refuseLogin && faults_.refuseLogin->Take()) {
        const auto fault = *faults_.refuseLogin;
        if (faults_.refuseLogin->remaining == 0) faults_.refuseLogin.reset();
        LoginFailed(session, fault.code, {"", fault.message}, "refuse-login fault");
        return;
    }
    if (zone != settings_.zoneName) {
        LoginFailed(session, 1, {zone}, "unknown zone");
        return;
    }
    const std::int64_t now = clock_.UnixSeconds();
    auto banText = [&](const Ban& ban) {
        return (ban.reason.empty() ? std::string("Yasaklandınız") : ban.reason) + " (" +
               (ban.endUnix == 0 ? std::string("süresiz") : FormatUnix(ban.endUnix)) + ")";
    };
    // Address bans first: they hold whatever account the session names.
    for (const auto& [name, account] : accounts_)
        for (const auto& ban : account.bans)
            if (ban.mode == 0 && ban.address == session.address &&
                (ban.endUnix == 0 || ban.endUnix > now)) {
                LoginFailed(session, 4, {"", banText(ban)}, "address banned");
                return;
            }

    const bool isGuest = data->GetBool("isGuest");
    Account* account = nullptr;
    if (data->GetBool("isFacebook") || data->GetBool("isApple")) {
        account = SocialAccount(session, un, *data);
        if (!account) return;
    } else if (isGuest && un == "asd") {
        Account fresh;
        fresh.isGuest = true;
        fresh.privilege = kPrivilegeGuest;
        fresh.chips = settings_.newAccountChips;
        fresh.puv = settings_.newAccountPuv;
        fresh.puv["p"] = settings_.newAccountChips;
        fresh.screenName = NewGuestScreenName();
        account = &AddAccount(std::move(fresh));
        Log("new guest account " + account->userName, &session);
    } else if (isGuest) {
        Account* known = FindAccountByScreenName(un);
        if (!known && un.rfind("Misafir_", 0) == 0) known = FindAccount(un.substr(8));
        if (!known || !known->isGuest) {
            LoginFailed(session, 2, {un}, "no such guest");
            return;
        }
        if (!settings_.guestNameLogins) {
            LoginFailed(session, 2, {un}, "guest sign-in by name is switched off");
            return;
        }
        account = known;
    } else {
        account = FindAccountByLogin(un);
        if (!account) {
            LoginFailed(session, 2, {un}, "unknown member");
            return;
        }
    }
    if (auto ban = account->ActiveBan(now)) {
        LoginFailed(session, 4, {account->screenName, banText(*ban)}, "account banned");
        return;
    }
    const bool social = data->GetBool("isFacebook") || data->GetBool("isApple");
    if (!isGuest && !social) {
        if (account->password.empty() || !LoginHashMatches(session.token, account->password, pw)) {
            LoginFailed(session, 3, {un}, "wrong password");
            return;
        }
        if (!account->emailConfirmed) {
            LoginFailed(session, 28, {"E-posta adresinizi onaylamanız gerekiyor."},
                        "e-mail not confirmed");
            return;
        }
    }
    LoginSucceeded(session, *account, *data);
}

std::vector<UserVariable> Zone::InitialVariables(const Account& a,
                                                 const std::string& platform) const {
    auto obj = [](const Json& j) { return SFSValue::Object(ToSfs(j)); };
    const std::string thumb = settings_.pictureBase + a.userName + "_thb.png";
    const std::string big = settings_.pictureBase + a.userName + "_big.png";
    std::vector<UserVariable> v;
    v.push_back({"screenName", SFSValue::UtfString(a.screenName), false});
    v.push_back({"Gender", SFSValue::UtfString(a.gender), false});
    v.push_back({"profile", obj(Json{{"thb", thumb}, {"big", big}}), false});
    auto chips = SFSObject::NewInstance();
    chips->PutLong("p", a.chips);
    v.push_back({"b_p", SFSValue::Object(chips), false});
    v.push_back({"gem", SFSValue::Int(a.gems), false});
    auto level = SFSObject::NewInstance();
    level->PutInt("l", a.level);
    level->PutLong("mp", 0);
    level->PutLong("rp", 1000LL * a.level);
    v.push_back({"level", SFSValue::Object(level), false});
    v.push_back({"isVip", SFSValue::Bool(a.vip), false});
    v.push_back({"isVipSuper", SFSValue::Bool(a.vipSuper), false});
    v.push_back({"details", obj(Json{{"gift", {{"p", 1}, {"t", 1}}}}), false});
    v.push_back({"settings", obj(a.settings), false});
    v.push_back({"cl", SFSValue::Bool(true), false});
    v.push_back({"roomName", SFSValue::UtfString(""), false});
    v.push_back({"isSilent", SFSValue::Int(a.isSilent), false});
    v.push_back({"playedGames", SFSValue::Int(a.playedGames), false});
    v.push_back({"giftPoint", SFSValue::Int(a.giftPoint), false});
    v.push_back({"platform", SFSValue::UtfString(platform), false});
    v.push_back({"nc", obj(Json{{"umc", "0"}, {"ucc", "0"}}), true});
    v.push_back({"bln", obj(a.blocked), true});
    v.push_back({"puv", obj(a.puv), true});
    v.push_back({"ugv", SFSValue::Object(SFSObject::NewInstance()), true});
    return v;
}

void Zone::LoginSucceeded(Session& session, Account& account, const SFSObject& loginParams) {
    // One session per account: the newer sign-in replaces the older one.
    for (auto& [id, other] : users_) {
        if (other.name != account.userName) continue;
        const SessionId old = other.session;
        Notice(other, "Hesabınıza başka bir cihazdan giriş yapıldı.", Json{{"ecode", 5}});
        RemoveUser(other, false);
        auto s = sessions_.find(old);
        if (s != sessions_.end()) s->second.userId = 0;
        Disconnect(old, DisconnectReason::Kick);
        break;
    }
    account.lastAddress = session.address;
    User user;
    user.id = account.id;
    user.name = account.userName;
    user.session = session.id;
    user.privilege = account.privilege;
    user.address = session.address;
    user.vars = InitialVariables(account, loginParams.GetUtfString("platform"));
    User& u = users_.insert_or_assign(user.id, std::move(user)).first->second;
    session.userId = u.id;
    Log("signed in as " + u.name, &session);

    auto reply = SFSObject::NewInstance();
    reply->PutUtfString("zn", settings_.zoneName);
    reply->PutUtfString("un", u.name);
    reply->PutInt("id", u.id);
    reply->PutShort("pi", u.privilege);
    reply->PutShort("rs", 0);
    auto rl = SFSArray::NewInstance();
    rl->AddSFSArray(RoomArray(Lobby()));
    reply->PutSFSArray("rl", rl);
    if (settings_.adSettings) reply->PutSFSObject("p", ToSfs(Json{{"ar", *settings_.adSettings}}));
    SendSystem(u, SystemAction::Login, reply);

    // The owner's own variables, private ones included, before anything else reads them.
    auto vl = SFSArray::NewInstance();
    for (const auto& var : u.vars) vl->AddSFSArray(UserVariableArray(var));
    auto update = SFSObject::NewInstance();
    update->PutInt("u", u.id);
    update->PutSFSArray("vl", vl);
    SendSystem(u, SystemAction::SetUserVariables, update);

    JoinRoom(u, Lobby(), 0);

    if (settings_.minVersion) {
        const std::string version = loginParams.GetUtfString("version");
        std::int64_t sent = 0;
        if (auto i = loginParams.TryGetInt("version"))
            sent = *i;
        else if (AllDigits(version) && version.size() < 18)
            sent = std::stoll(version);
        if (sent < *settings_.minVersion)
            Notice(u, "Uygulamanın yeni bir sürümü var. Lütfen güncelleyin.",
                   Json{{"ecode", 1}, {"url", settings_.updateUrl}});
    }
    const std::int32_t userId = u.id;
    for (const auto& hook : extensions_.LoginHooks()) {
        User* still = FindUser(userId);
        if (!still) break;
        hook(*this, *still);
    }
    if (FindUser(userId)) ApplyDropAfter(session.id, "login");
}

void Zone::RemoveUser(User& user, bool lostSocket) {
    const std::int32_t userId = user.id;
    for (const auto& hook : extensions_.LogoutHooks()) {
        User* still = FindUser(userId);
        if (still) hook(*this, *still);
    }
    User* u = FindUser(userId);
    if (!u) return;
    // Who knew the user, before the rooms forget it.
    std::set<std::int32_t> knew;
    for (auto roomId : u->rooms)
        if (Room* room = FindRoom(roomId))
            for (const auto& o : room->occupants)
                if (o.userId != userId) knew.insert(o.userId);
    const auto rooms = u->rooms;
    for (auto roomId : rooms)
        if (Room* room = FindRoom(roomId)) LeaveRoom(*u, *room, false);
    for (auto it = invitations_.begin(); it != invitations_.end();) {
        if (it->second.inviter == userId || it->second.invitee == userId) {
            clock_.Cancel(it->second.timer);
            it = invitations_.erase(it);
        } else {
            ++it;
        }
    }
    if (lostSocket) {
        auto p = SFSObject::NewInstance();
        p->PutInt("u", userId);
        for (auto id : knew)
            if (User* other = FindUser(id)) SendSystem(*other, SystemAction::UserLost, p);
    }
    users_.erase(userId);
}

void Zone::HandleLogout(Session& session, User& user) {
    const std::string name = user.name;
    RemoveUser(user, false);
    session.userId = 0;
    auto p = SFSObject::NewInstance();
    p->PutUtfString("zn", settings_.zoneName);
    SendToSession(session.id, MakeEnvelope(gameserver::kSystemController, SystemAction::Logout, p));
    Log("signed out " + name, &session);
}

// ---------------------------------------------------------------------------------------------
// Rooms

Room& Zone::CreateRoom(RoomSpec spec) {
    Room room;
    room.id = nextRoomId_++;
    room.name = std::move(spec.name);
    room.group = std::move(spec.group);
    room.isGame = spec.isGame;
    room.isHidden = spec.isHidden;
    room.password = std::move(spec.password);
    room.maxUsers = spec.maxUsers;
    room.maxSpectators = spec.maxSpectators;
    room.vars = std::move(spec.vars);
    Room& r = rooms_.emplace(room.id, std::move(room)).first->second;
    auto p = SFSObject::NewInstance();
    p->PutSFSArray("r", RoomArray(r));
    for (User* u : Subscribers(r.group)) SendSystem(*u, SystemAction::RoomAdd, p);
    Changed();
    return r;
}

void Zone::RemoveRoom(std::int32_t roomId) {
    Room* room = FindRoom(roomId);
    if (!room || roomId == lobbyId_) return;
    auto p = SFSObject::NewInstance();
    p->PutInt("r", roomId);
    std::set<std::int32_t> told;
    for (User* u : Subscribers(room->group)) told.insert(u->id);
    for (const auto& o : room->occupants) told.insert(o.userId);
    for (auto& [id, user] : users_) {
        user.rooms.erase(std::remove(user.rooms.begin(), user.rooms.end(), roomId),
                         user.rooms.end());
        if (user.lastJoined == roomId)
            user.lastJoined = user.rooms.empty() ? -1 : user.rooms.back();
    }
    rooms_.erase(roomId);
    for (auto id : told)
        if (User* u = FindUser(id)) SendSystem(*u, SystemAction::RoomLost, p);
    Changed();
}

std::int16_t Zone::FreeSeat(const Room& room) const {
    for (std::int16_t seat = 1; seat <= room.maxUsers; ++seat) {
        bool taken = false;
        for (const auto& o : room.occupants) taken = taken || o.playerId == seat;
        if (!taken) return seat;
    }
    return 0;
}

void Zone::SendUserCount(const Room& room) {
    auto p = SFSObject::NewInstance();
    p->PutInt("r", room.id);
    p->PutShort("uc", room.UserCount());
    if (room.isGame) p->PutShort("sc", room.SpectatorCount());
    for (User* u : Subscribers(room.group)) SendSystem(*u, SystemAction::UserCountChange, p);
}

void Zone::JoinRoom(User& user, Room& room, std::int16_t playerId) {
    if (room.Find(user.id)) return;
    room.occupants.push_back({user.id, room.isGame ? playerId : std::int16_t{0}});
    user.rooms.push_back(room.id);
    user.lastJoined = room.id;
    auto reply = SFSObject::NewInstance();
    reply->PutSFSArray("r", RoomArray(room));
    auto ul = SFSArray::NewInstance();
    for (const auto& o : room.occupants)
        if (User* u = FindUser(o.userId)) ul->AddSFSArray(UserArray(*u, &room, &user));
    reply->PutSFSArray("ul", ul);
    SendSystem(user, SystemAction::JoinRoom, reply);
    for (const auto& o : room.occupants) {
        if (o.userId == user.id) continue;
        if (User* other = FindUser(o.userId)) {
            auto enter = SFSObject::NewInstance();
            enter->PutInt("r", room.id);
            enter->PutSFSArray("u", UserArray(user, &room, other));
            SendSystem(*other, SystemAction::UserEnterRoom, enter);
        }
    }
    SendUserCount(room);
    Changed();
}

void Zone::LeaveRoom(User& user, Room& room, bool sendLeaveInfo) {
    auto it = std::find_if(room.occupants.begin(), room.occupants.end(),
                           [&](const Occupant& o) { return o.userId == user.id; });
    if (it == room.occupants.end()) return;
    auto exit = SFSObject::NewInstance();
    exit->PutInt("r", room.id);
    exit->PutInt("u", user.id);
    SendSystem(user, SystemAction::UserExitRoom, exit);
    room.occupants.erase(it);
    user.rooms.erase(std::remove(user.rooms.begin(), user.rooms.end(), room.id), user.rooms.end());
    if (user.lastJoined == room.id) user.lastJoined = user.rooms.empty() ? -1 : user.rooms.back();
    for (const auto& o : room.occupants)
        if (User* other = FindUser(o.userId)) SendSystem(*other, SystemAction::UserExitRoom, exit);
    SendUserCount(room);
    if (room.isGame && user.StringVar("roomName") == room.name)
        SetUserVariables(user, {{"roomName", SFSValue::UtfString(""), false}});
    if (sendLeaveInfo) {
        auto info = SFSObject::NewInstance();
        info->PutBool("ig", room.isGame);
        info->PutUtfString("rn", room.name);
        SendExtension(user, "$LRI", info);
    }
    const std::int32_t userId = user.id;
    const std::int32_t roomId = room.id;
    for (const auto& hook : extensions_.LeaveHooks()) {
        User* u = FindUser(userId);
        Room* r = FindRoom(roomId);
        if (!u || !r) break;
        hook(*this, *u, *r);
    }
    Changed();
}

void Zone::HandleJoin(Session& session, User& user, const SFSObject& p) {
    Room* room = nullptr;
    std::string asked;
    if (auto id = p.TryGetInt("i")) {
        room = FindRoom(*id);
        asked = std::to_string(*id);
    } else {
        asked = p.GetUtfString("n");
        room = FindRoomByName(asked);
    }
    if (!room) {
        SendError(session.id, SystemAction::JoinRoom, 22, {asked});
        return;
    }
    if (room->isGame) {
        SendError(session.id, SystemAction::JoinRoom, 28, {"join tables with $JR"});
        return;
    }
    if (room->id != lobbyId_ && !user.groups.count(room->group)) {
        SendError(session.id, SystemAction::JoinRoom, 13, {room->name, room->group});
        return;
    }
    if (room->Find(user.id)) {
        SendError(session.id, SystemAction::JoinRoom, 19, {user.name});
        return;
    }
    if (room->UserCount() >= room->maxUsers) {
        SendError(session.id, SystemAction::JoinRoom, 20, {room->name});
        return;
    }
    // Omitted "rl" leaves the last joined room; -1 leaves none.
    std::int32_t leave = user.lastJoined;
    if (auto rl = p.TryGetInt("rl")) leave = *rl;
    const std::int32_t roomId = room->id;
    if (leave >= 0 && leave != roomId)
        if (Room* old = FindRoom(leave); old && user.InRoom(leave)) LeaveRoom(user, *old, true);
    if (Room* target = FindRoom(roomId)) JoinRoom(user, *target, 0);
}

void Zone::HandleLeave(User& user, const SFSObject& p) {
    const std::int32_t roomId = p.TryGetInt("r").value_or(user.lastJoined);
    Room* room = FindRoom(roomId);
    if (!room || !user.InRoom(roomId)) {
        Log("leave of a room " + user.name + " is not in, ignored");
        return;
    }
    LeaveRoom(user, *room, true);
}

void Zone::HandleSubscribe(Session& session, User& user, const SFSObject& p) {
    const std::string name = p.GetUtfString("g");
    Group* group = FindGroup(name);
    if (!group) {
        SendError(session.id, SystemAction::SubscribeRoomGroup, 25, {name});
        return;
    }
    if (user.groups.count(name)) {
        SendError(session.id, SystemAction::SubscribeRoomGroup, 24, {name});
        return;
    }
    std::int64_t chips = 0;
    if (auto bp = user.ObjectVar("b_p")) chips = bp->GetLong("p");
    Room* salon = FindRoom(group->salonRoomId);
    const bool full = salon && salon->UserCount() >= salon->maxUsers;
    if (chips < group->MinEntry() || full || (group->staffOnly && !IsStaff(user.privilege))) {
        Log(user.name + " may not enter salon " + name, &session);
        SendExtension(user, "$RSF", SFSObject::NewInstance());
        return;
    }
    user.groups.insert(name);
    auto reply = SFSObject::NewInstance();
    reply->PutUtfString("g", name);
    auto rl = SFSArray::NewInstance();
    for (Room* r : RoomsOfGroup(name)) rl->AddSFSArray(RoomArray(*r));
    reply->PutSFSArray("rl", rl);
    SendSystem(user, SystemAction::SubscribeRoomGroup, reply);
}

void Zone::HandleUnsubscribe(Session& session, User& user, const SFSObject& p) {
    const std::string name = p.GetUtfString("g");
    if (!user.groups.count(name)) {
        SendError(session.id, SystemAction::UnsubscribeRoomGroup, 26, {name});
        return;
    }
    user.groups.erase(name);
    auto reply = SFSObject::NewInstance();
    reply->PutUtfString("g", name);
    SendSystem(user, SystemAction::UnsubscribeRoomGroup, reply);
}

// ---------------------------------------------------------------------------------------------
// Variables

void Zone::SetUserVariables(User& user, const std::vector<UserVariable>& vars) {
    if (vars.empty()) return;
    for (const auto& var : vars) {
        auto it = std::find_if(user.vars.begin(), user.vars.end(),
                               [&](const UserVariable& v) { return v.name == var.name; });
        if (var.value.IsNull()) {
            if (it != user.vars.end()) user.vars.erase(it);
        } else if (it != user.vars.end()) {
            it->value = var.value;
            it->isPrivate = var.isPrivate;
        } else {
            user.vars.push_back(var);
        }
    }
    auto build = [&](bool includePrivate) {
        auto vl = SFSArray::NewInstance();
        for (const auto& var : vars)
            if (includePrivate || !var.isPrivate) vl->AddSFSArray(UserVariableArray(var));
        auto p = SFSObject::NewInstance();
        p->PutInt("u", user.id);
        p->PutSFSArray("vl", vl);
        return std::make_pair(p, vl->Size());
    };
    SendSystem(user, SystemAction::SetUserVariables, build(true).first);
    auto [shared, count] = build(false);
    if (count == 0) return;
    for (auto& [id, other] : users_)
        if (other.id != user.id && SharesRoom(user, other))
            SendSystem(other, SystemAction::SetUserVariables, shared);
    Changed();
}

void Zone::SetRoomVariables(Room& room, const std::vector<RoomVariable>& vars) {
    if (vars.empty()) return;
    for (const auto& var : vars) {
        auto it = std::find_if(room.vars.begin(), room.vars.end(),
                               [&](const RoomVariable& v) { return v.name == var.name; });
        if (var.value.IsNull()) {
            if (it != room.vars.end()) room.vars.erase(it);
        } else if (it != room.vars.end()) {
            *it = var;
        } else {
            room.vars.push_back(var);
        }
    }
    auto vl = SFSArray::NewInstance();
    for (const auto& var : vars) vl->AddSFSArray(RoomVariableArray(var));
    auto p = SFSObject::NewInstance();
    p->PutInt("r", room.id);
    p->PutSFSArray("vl", vl);
    std::set<std::int32_t> told;
    for (const auto& o : room.occupants) told.insert(o.userId);
    for (User* u : Subscribers(room.group)) told.insert(u->id);
    for (auto id : told)
        if (User* u = FindUser(id)) SendSystem(*u, SystemAction::SetRoomVariables, p);
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Messages

void Zone::HandleMessage(User& user, const SFSObject& p) {
    switch (p.GetByte("t", 255)) {
        case 0:
            HandlePublicMessage(user, p);
            break;
        case 1:
            HandlePrivateMessage(user, p);
            break;
        case 3:
            HandleAdminMessage(user, p);
            break;
        default:
            Log("message of type " + std::to_string(p.GetByte("t", 255)) + " from " + user.name +
                " refused");
            break;
    }
}

void Zone::HandlePublicMessage(User& user, const SFSObject& p) {
    const std::int32_t roomId = p.GetInt("r", -1);
    Room* room = FindRoom(roomId);
    const std::string text = p.GetUtfString("m");
    if (!room || !room->Find(user.id)) {
        Log("public message from " + user.name + " to a room it is not in, dropped");
        return;
    }
    if (text.empty() || CodePoints(text) > settings_.chatMaxChars) {
        Log("public message from " + user.name + " empty or too long, dropped");
        return;
    }
    const bool staff = IsStaff(user.privilege);
    const std::int64_t now = clock_.NowMs();
    if (room->isGame) {
        bool tableChat = true, spectatorChat = false;
        if (const RoomVariable* s = room->Var("settings"))
            if (auto* obj = s->value.As<SFSObjectPtr>(); obj && *obj)
                if (auto flags = (*obj)->GetSFSObject("boolArr")) {
                    tableChat = flags->GetBool("cb1", true);
                    spectatorChat = flags->GetBool("cb2", false);
                }
        const Occupant* me = room->Find(user.id);
        if (!tableChat || (me->playerId < 0 && !spectatorChat) || user.IntVar("isSilent") != 0 ||
            now - user.lastPublicMessageMs < settings_.chatIntervalMs) {
            Log("table message from " + user.name +
                " dropped by the table's switches or the rate limit");
            return;
        }
    } else {
        bool open = true;
        if (const RoomVariable* v = room->Var("chatStatus"))
            if (auto* b = v->value.As<bool>()) open = *b;
        if (!open && !staff) {
            Notice(user, "Salon sohbeti adminler tarafından kapatılmıştır.");
            return;
        }
        if (user.IntVar("isSilent") != 0) {
            Notice(user, "Adminler tarafından mesaj yazmanız geçici bir süre için engellenmiştir.");
            return;
        }
        if (now - user.lastPublicMessageMs < settings_.chatIntervalMs) {
            Log("public message from " + user.name + " faster than the rate limit, dropped");
            return;
        }
    }
    user.lastPublicMessageMs = now;

    // Styles survive only when well formed and sent by a VIP user.
    SFSObjectPtr data = p.GetSFSObject("p");
    data = data ? data->Clone() : SFSObject::NewInstance();
    const auto* vipVar = user.Var("isVip");
    const bool vip = vipVar && vipVar->value.As<bool>() && *vipVar->value.As<bool>();
    auto keepStyle = [&](const char* key, const char* fallback, bool colour) {
        const std::string value = data->GetUtfString(key);
        const bool ok =
            vip && data->GetType(key) == SFSDataType::UtfString && (!colour || IsColour(value));
        if (!ok && (data->ContainsKey(key) || !room->isGame)) data->PutUtfString(key, fallback);
    };
    keepStyle("fontType", kDefaultFont, false);
    keepStyle("color", kDefaultColor, true);
    keepStyle("nickColor", kDefaultColor, true);
    if (!room->isGame) data->PutUtfString("roomType", "static");

    auto out = SFSObject::NewInstance();
    out->PutByte("t", 0);
    out->PutInt("r", room->id);
    out->PutInt("u", user.id);
    out->PutUtfString("m", text);
    out->PutSFSObject("p", data);
    const auto occupants = room->occupants;
    for (const auto& o : occupants)
        if (User* u = FindUser(o.userId)) SendSystem(*u, SystemAction::GenericMessage, out);
}

void Zone::HandlePrivateMessage(User& user, const SFSObject& p) {
    User* to = FindUser(p.GetInt("rc", -1));
    const std::string text = p.GetUtfString("m");
    if (!to || to->id == user.id || text.empty() || CodePoints(text) > settings_.chatMaxChars) {
        Log("private message from " + user.name + " without a valid recipient or text, dropped");
        return;
    }
    auto setting = [](const User& u, const char* key) {
        auto settings = u.ObjectVar("settings");
        return settings ? settings->GetInt(key, 1) : 1;
    };
    Account* mine = FindAccount(user.name);
    Account* theirs = FindAccount(to->name);
    if (user.IntVar("isSilent") >= 2) {
        Notice(user, "Adminler tarafından mesaj yazmanız geçici bir süre için engellenmiştir.");
        return;
    }
    if (setting(user, "privateChat") == 0) {
        Notice(
            user,
            "Özel Sohbet ayarınız kapalı!\nAyarlar bölümünden Özel Sohbet özelliğini açmalısınız.");
        return;
    }
    if (setting(*to, "privateChat") == 0) {
        Log("private message to " + to->name + " who has private chat off, dropped");
        return;
    }
    if (mine && mine->Blocks(to->name)) {
        Notice(user, "Sohbet edebilmeniz için kişinin engelini kaldırmalısınız.");
        return;
    }
    if (theirs && theirs->Blocks(user.name)) {
        Notice(user, "Sizi engellediği için bu kişiyle sohbet edemezsiniz.");
        return;
    }
    if (AtSameTable(user, *to)) {
        Notice(
            user,
            "Bu oyuncu ile aynı masada bulunduğunuz için özel mesaj özelliğini kullanamazsınız!");
        return;
    }
    const auto* vipVar = user.Var("isVip");
    const bool vip = vipVar && vipVar->value.As<bool>() && *vipVar->value.As<bool>();
    if (!vip && user.IntVar("playedGames") < 30) {
        Notice(user,
               "Oyun sayınız 30 altında olduğu için bu özelliği kullanamazsınız. VIP satın alarak "
               "bu limiti "
               "kaldırabilirsiniz.",
               Json{{"store", 3}});
        return;
    }
    auto out = SFSObject::NewInstance();
    out->PutByte("t", 1);
    out->PutInt("u", user.id);
    out->PutUtfString("m", text);
    if (auto data = p.GetSFSObject("p")) out->PutSFSObject("p", data);
    if (!SharesRoom(user, *to)) out->PutSFSArray("sd", UserArray(user, nullptr, to));
    SendSystem(*to, SystemAction::GenericMessage, out);
}

void Zone::HandleAdminMessage(User& user, const SFSObject& p) {
    if (user.privilege != kPrivilegeRoot || p.GetInt("rm", 3) != 3) {
        Log("administrator message from " + user.name + " refused");
        return;
    }
    const std::string text = p.GetUtfString("m");
    if (text.empty()) return;
    auto out = SFSObject::NewInstance();
    out->PutByte("t", 3);
    out->PutUtfString("m", text);
    if (auto data = p.GetSFSObject("p")) out->PutSFSObject("p", data);
    out->PutSFSArray("sd", UserArray(user, nullptr, nullptr));
    for (auto& [id, u] : users_) SendSystem(u, SystemAction::GenericMessage, out);
}

// ---------------------------------------------------------------------------------------------
// Invitations

void Zone::HandleInvite(User& user, const SFSObject& p) {
    const auto& invited = p.GetIntArray("iu");
    const std::int16_t seconds = p.GetShort("t", 10);
    SFSObjectPtr params = p.GetSFSObject("p");
    const std::string roomName = params ? params->GetUtfString("roomName") : std::string();
    auto refuse = [&](const std::string& why) {
        Log("invitation from " + user.name + " dropped: " + why);
    };
    if (invited.size() != 1) return refuse("not exactly one invitee");
    if (seconds < 1 || seconds > 30) return refuse("answer time outside 1-30 s");
    Room* table = FindRoomByName(roomName);
    if (!table || !table->isGame || !table->Find(user.id) || table->Find(user.id)->playerId <= 0 ||
        user.StringVar("roomName") != roomName)
        return refuse("the inviter does not sit at " + roomName);
    User* invitee = FindUser(invited[0]);
    if (!invitee || invitee->id == user.id) return refuse("no such invitee");
    Group* group = FindGroup(table->group);
    if (!group || !invitee->InRoom(group->salonRoomId))
        return refuse("the invitee is not in the salon room");
    for (auto id : invitee->rooms)
        if (Room* r = FindRoom(id); r && r->isGame) return refuse("the invitee is at a table");
    if (!invitee->StringVar("roomName").empty()) return refuse("the invitee is at a table");
    if (auto settings = invitee->ObjectVar("settings");
        settings && settings->GetInt("invitation", 1) == 0)
        return refuse("the invitee takes no invitations");
    Account* a = FindAccount(user.name);
    Account* b = FindAccount(invitee->name);
    if ((a && a->Blocks(invitee->name)) || (b && b->Blocks(user.name)))
        return refuse("a block exists");
    for (const auto& [id, inv] : invitations_)
        if (inv.inviter == user.id && inv.invitee == invitee->id)
            return refuse("one is already pending");

    Invitation invitation;
    invitation.id = nextInvitationId_++;
    invitation.inviter = user.id;
    invitation.invitee = invitee->id;
    invitation.roomName = roomName;
    const std::int32_t id = invitation.id;
    invitation.timer = clock_.Schedule(seconds * 1000LL, [this, id] { invitations_.erase(id); });
    invitations_[id] = invitation;

    auto outParams = params ? params->Clone() : SFSObject::NewInstance();
    outParams->PutBool("isSuccess", true);  // ours, whatever the client wrote
    auto out = SFSObject::NewInstance();
    if (SharesRoom(user, *invitee))
        out->PutInt("ui", user.id);
    else
        out->PutSFSArray("u", UserArray(user, nullptr, invitee));
    out->PutShort("t", seconds);
    out->PutInt("ii", id);
    out->PutSFSObject("p", outParams);
    SendSystem(*invitee, SystemAction::InviteUser, out);
}

void Zone::HandleInvitationReply(Session& session, User& user, const SFSObject& p) {
    const std::int32_t id = p.GetInt("i", -1);
    auto it = invitations_.find(id);
    if (it == invitations_.end() || it->second.invitee != user.id) {
        SendError(session.id, SystemAction::InvitationReply, 42, {});
        return;
    }
    const Invitation invitation = it->second;
    clock_.Cancel(invitation.timer);
    invitations_.erase(it);
    const std::uint8_t reply = p.GetByte("r", 1);
    User* inviter = FindUser(invitation.inviter);
    if (inviter) {
        auto out = SFSObject::NewInstance();
        if (SharesRoom(user, *inviter))
            out->PutInt("ui", user.id);
        else
            out->PutSFSArray("u", UserArray(user, nullptr, inviter));
        out->PutByte("ri", reply);
        if (auto data = p.GetSFSObject("p")) out->PutSFSObject("p", data);
        SendSystem(*inviter, SystemAction::InvitationReply, out);
    }
    if (reply != 0) return;
    Room* table = FindRoomByName(invitation.roomName);
    if (!table) {
        SendError(session.id, SystemAction::JoinRoom, 22, {invitation.roomName});
        return;
    }
    if (const auto& handler = extensions_.InvitationAcceptHandler()) {
        handler(*this, user, *table);
        return;
    }
    if (std::int16_t seat = FreeSeat(*table)) {
        JoinRoom(user, *table, seat);
        SetUserVariables(user, {{"roomName", SFSValue::UtfString(table->name), false}});
    } else if (table->SpectatorCount() < table->maxSpectators) {
        JoinRoom(user, *table, -1);
    } else {
        SendError(session.id, SystemAction::JoinRoom, 32, {table->name});
    }
}

// ---------------------------------------------------------------------------------------------
// Extensions

void Zone::HandleExtension(User& user, const SFSObject& p) {
    const std::string cmd = p.GetUtfString("c");
    const ExtensionRegistry::Entry* entry = extensions_.Find(cmd);
    if (!entry) {
        Log("unknown extension command " + cmd + " from " + user.name + ", ignored");
        return;
    }
    SFSObjectPtr params = p.GetSFSObject("p");
    if (!params) params = SFSObject::NewInstance();
    Room* room = nullptr;
    const std::int32_t roomId = p.GetInt("r", -1);
    if (entry->scope == ExtensionScope::Room) {
        room = FindRoom(roomId);
        if (!room || !room->Find(user.id)) {
            Log("room command " + cmd + " from " + user.name + " for a room it is not in, refused");
            return;
        }
    }
    ExtensionRequest request{*this, user, room, cmd, *params};
    entry->handler(request);
}

// ---------------------------------------------------------------------------------------------
// Control

std::string Zone::SetFault(const Json& f) {
    const std::string kind = f.value("fault", "");
    const int count = f.value("count", -1);
    if (kind == "handshake_error") {
        ZoneFaults::HandshakeError e;
        e.remaining = count;
        e.code = static_cast<std::int16_t>(f.value("code", 28));
        e.message = f.value("message", "");
        faults_.handshakeError = e;
    } else if (kind == "refuse_login") {
        ZoneFaults::RefuseLogin e;
        e.remaining = count;
        e.code = static_cast<std::int16_t>(f.value("code", 4));
        e.message = f.value("message", "");
        faults_.refuseLogin = e;
    } else if (kind == "silent_login") {
        ZoneFaults::Counted e;
        e.remaining = count;
        faults_.silentLogin = e;
    } else if (kind == "silent") {
        if (!f.contains("commands") || !f["commands"].is_array())
            return "silent needs \"commands\"";
        for (const auto& c : f["commands"]) {
            if (!c.is_string()) return "commands are strings";
            ZoneFaults::Counted e;
            e.remaining = count;
            faults_.silent[c.get<std::string>()] = e;
        }
    } else if (kind == "delay") {
        if (!f.contains("commands") || !f["commands"].is_array()) return "delay needs \"commands\"";
        const std::int64_t ms = f.value("ms", std::int64_t{0});
        if (ms < 0) return "delay needs ms >= 0";
        for (const auto& c : f["commands"])
            if (c.is_string()) faults_.delayMs[c.get<std::string>()] = ms;
    } else if (kind == "override") {
        if (!f.contains("cmd") || !f["cmd"].is_string()) return "override needs \"cmd\"";
        ZoneFaults::Override e;
        e.remaining = f.value("once", false) ? 1 : count;
        e.params = f.value("params", Json::object());
        if (!e.params.is_object()) return "override params must be an object";
        if (!JsonToSfsObject(e.params).object) return JsonToSfsObject(e.params).error;
        faults_.overrides[f["cmd"].get<std::string>()] = e;
    } else if (kind == "drop_after") {
        const std::string after = f.value("after", "");
        if (after.empty()) return "drop_after needs \"after\"";
        ZoneFaults::DropAfter e;
        e.remaining = count;
        e.after = after == "command" ? f.value("cmd", "") : after;
        if (f.contains("reason") && f["reason"].is_number_integer())
            e.reason = static_cast<std::uint8_t>(f["reason"].get<int>());
        faults_.dropAfter = e;
    } else {
        return "unknown fault " + kind;
    }
    return {};
}

void Zone::ClearFault(const std::string& name) {
    if (name.empty())
        faults_ = ZoneFaults{};
    else if (name == "handshake_error")
        faults_.handshakeError.reset();
    else if (name == "refuse_login")
        faults_.refuseLogin.reset();
    else if (name == "silent_login")
        faults_.silentLogin.reset();
    else if (name == "silent")
        faults_.silent.clear();
    else if (name == "delay")
        faults_.delayMs.clear();
    else if (name == "override")
        faults_.overrides.clear();
    else if (name == "drop_after")
        faults_.dropAfter.reset();
}

std::string Zone::SetState(const Json& r) {
    if (r.contains("user")) {
        const std::string name =
            r["user"].is_string() ? r["user"].get<std::string>() : r["user"].dump();
        Account* account = FindAccount(name);
        User* user = FindUserByName(name);
        if (!account && !user) return "unknown user " + name;
        if (r.contains("privilege")) {
            const auto pi = static_cast<std::int16_t>(r["privilege"].get<int>());
            if (account) account->privilege = pi;
            if (user) user->privilege = pi;
        }
        if (r.contains("chips") && r["chips"].is_number_integer()) {
            const std::int64_t chips = r["chips"].get<std::int64_t>();
            if (account) account->chips = chips;
            if (user) {
                auto bp = SFSObject::NewInstance();
                bp->PutLong("p", chips);
                SetUserVariables(*user, {{"b_p", SFSValue::Object(bp), false}});
            }
        }
        if (r.contains("address") && r["address"].is_string() && user)
            SetSessionAddress(user->session, r["address"]);
        if (r.contains("blocked") && r["blocked"].is_array() && account) {
            account->blocked = Json::object();
            for (const auto& b : r["blocked"])
                if (b.is_string()) account->blocked[b.get<std::string>()] = true;
            if (user)
                SetUserVariables(*user, {{"bln", SFSValue::Object(ToSfs(account->blocked)), true}});
        }
        if (r.contains("ban") && account) {
            if (r["ban"].is_null()) {
                account->bans.clear();
            } else {
                Ban ban;
                ban.reason = r["ban"].value("reason", "");
                ban.endUnix = r["ban"].value("end", std::int64_t{0});
                ban.mode = r["ban"].value("mode", 1);
                ban.address = ban.mode == 0 ? (user ? user->address : account->lastAddress) : "";
                ban.dateUnix = clock_.UnixSeconds();
                account->bans.push_back(ban);
            }
        }
        if (r.contains("vars") && r["vars"].is_object() && user) {
            std::vector<UserVariable> vars;
            const Json priv = r.value("private", Json::array());
            for (auto it = r["vars"].begin(); it != r["vars"].end(); ++it) {
                bool isPrivate = false;
                for (const auto& n : priv)
                    isPrivate = isPrivate || (n.is_string() && n.get<std::string>() == it.key());
                vars.push_back({it.key(), ToSfsValue(it.value()), isPrivate});
            }
            SetUserVariables(*user, vars);
        }
        Changed();
        return {};
    }
    if (r.contains("room")) {
        Room* room = FindRoomByName(r.value("room", ""));
        if (!room) return "unknown room";
        if (r.contains("vars") && r["vars"].is_object()) {
            std::vector<RoomVariable> vars;
            for (auto it = r["vars"].begin(); it != r["vars"].end(); ++it)
                vars.push_back({it.key(), ToSfsValue(it.value()), false, false});
            SetRoomVariables(*room, vars);
        }
        return {};
    }
    return "set_state needs \"user\" or \"room\"";
}

Json Zone::Read(const Json& r) {
    const std::string what = r.value("what", "users");
    auto userJson = [&](const User& u) {
        Json vars = Json::object();
        for (const auto& v : u.vars) vars[v.name] = SfsValueToJson(v.value);
        Json rooms = Json::array();
        for (auto id : u.rooms)
            if (Room* room = FindRoom(id)) rooms.push_back(room->name);
        Json groups = Json::array();
        for (const auto& g : u.groups) groups.push_back(g);
        return Json{{"id", u.id},           {"name", u.name},       {"privilege", u.privilege},
                    {"session", u.session}, {"address", u.address}, {"rooms", rooms},
                    {"groups", groups},     {"vars", vars}};
    };
    auto roomJson = [&](const Room& room) {
        Json occupants = Json::array();
        for (const auto& o : room.occupants) {
            const User* u = FindUser(o.userId);
            occupants.push_back(
                Json{{"id", o.userId}, {"name", u ? u->name : ""}, {"playerId", o.playerId}});
        }
        Json vars = Json::object();
        for (const auto& v : room.vars) vars[v.name] = SfsValueToJson(v.value);
        return Json{{"id", room.id},
                    {"name", room.name},
                    {"group", room.group},
                    {"isGame", room.isGame},
                    {"maxUsers", room.maxUsers},
                    {"maxSpectators", room.maxSpectators},
                    {"users", occupants},
                    {"vars", vars}};
    };
    Json out = Json::object();
    if (what == "users") {
        out["users"] = Json::array();
        for (const auto& [id, u] : users_) out["users"].push_back(userJson(u));
    } else if (what == "user") {
        const std::string name = r.value("name", "");
        User* u = FindUserByName(name);
        if (!u)
            if (Account* a = FindAccountByScreenName(name)) u = FindUserByName(a->userName);
        out["user"] = u ? userJson(*u) : Json();
    } else if (what == "rooms") {
        out["rooms"] = Json::array();
        for (const auto& [id, room] : rooms_) out["rooms"].push_back(roomJson(room));
    } else if (what == "sessions") {
        out["sessions"] = Json::array();
        for (const auto& [id, s] : sessions_)
            out["sessions"].push_back(
                Json{{"id", id}, {"address", s.address}, {"userId", s.userId}});
    } else if (what == "accounts") {
        out["accounts"] = Json::array();
        for (const auto& [name, a] : accounts_)
            out["accounts"].push_back(
                Json{{"userName", a.userName},
                     {"screenName", a.screenName},
                     {"isGuest", a.isGuest},
                     {"loginName", a.loginName},
                     {"privilege", a.privilege},
                     {"chips", a.chips},
                     {"banned", a.ActiveBan(clock_.UnixSeconds()).has_value()}});
    } else if (what == "invitations") {
        out["invitations"] = Json::array();
        for (const auto& [id, inv] : invitations_)
            out["invitations"].push_back(Json{{"id", id},
                                              {"inviter", inv.inviter},
                                              {"invitee", inv.invitee},
                                              {"roomName", inv.roomName}});
    } else {
        out["error"] = "unknown read " + what;
    }
    return out;
}

}  // namespace kolvar::server
