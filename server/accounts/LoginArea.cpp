/*
 * Takes a session from its first request to a signed-in user and back out again. The handshake
 * gives the session a token, and the login needs that token, picks or creates an account by the
 * road the request names, and checks bans before the password. Every refusal made here goes
 * through one helper and leaves the session open with no user. On success the user is added to the
 * zone first, then the reply, the user's own variables and the lobby join follow in that order.
 * The session's userId, 0 when nobody is signed in, ties these steps together.
 */
#include "server/accounts/LoginArea.h"

#include <ctime>

#include "platform/gameserver/LoginHash.h"
#include "server/Zone.h"

namespace kolvar::server {

using gameserver::SFSArray;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using gameserver::SFSValue;

namespace {

// An empty text is not a number here, so the caller can pass an accepted text to stoll, which
// throws when it finds no digits.
bool AllDigits(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

constexpr size_t kMaxEchoedBytes = 256;

// At most max bytes, never ending inside a UTF-8 sequence.
std::string CutUtf8(std::string text, size_t max) {
    if (text.size() <= max) return text;
    // text[end] is the first byte to be dropped. While it is a continuation byte the cut moves
    // back: with max 256 and a two-byte letter at bytes 255 and 256, end goes to 255 and the whole
    // letter is left out.
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// The time is given in UTC to the minute, such as "2030-01-05 14:30"; those 16 characters fit the
// buffer with room to spare.
std::string FormatUnix(std::int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &tm);
    return buffer;
}

}  // namespace

// The handlers capture this, so the area must stay at its address for as long as the zone can call
// them.
LoginArea::LoginArea(Zone& zone) : zone_(zone) {
    zone.OnSystemRequest(Action::kHandshake, false, [this](auto& r) { HandleHandshake(r); });
    zone.OnSystemRequest(Action::kLogin, false, [this](auto& r) { HandleLogin(r); });
    zone.OnSystemRequest(Action::kLogout, true, [this](auto& r) { HandleLogout(r); });
}

void LoginArea::HandleHandshake(SystemRequest& r) {
    ZoneSession& session = r.session;
    if (zone_.Faults().handshakeError && zone_.Faults().handshakeError->Take()) {
        // The fault is copied because the next line may empty the optional that holds it, while
        // the error still needs its code and message.
        const auto fault = *zone_.Faults().handshakeError;
        if (zone_.Faults().handshakeError->remaining == 0) zone_.Faults().handshakeError.reset();
        zone_.SendError(session.id, Action::kHandshake, fault.code,
                        {fault.message.empty() ? std::string("handshake refused") : fault.message});
        return;
    }
    // A reconnection token starts a new session: the login reply offers no resume window.
    session.token = zone_.Rng().Hex(32);
    // The reply carries the token that HandleLogin later passes to the password check. A second
    // handshake replaces it, so a login hash must be made from the latest one.
    auto p = SFSObject::NewInstance();
    p->PutUtfString("tk", session.token);
    p->PutInt("ct", zone_.Settings().compressionThreshold);
    p->PutInt("ms", zone_.Settings().maxMessageSize);
    zone_.SendToSession(session.id, SystemEnvelope(Action::kHandshake, p));
    zone_.ApplyDropAfter(session.id, "handshake");
}

void LoginArea::LoginFailed(ZoneSession& session, std::int16_t code,
                            std::vector<std::string> params, const std::string& why) {
    // A parameter echoes what the peer sent (its user name, say): cut short, so the error
    // stays within what the codec can send however long the request's text was.
    for (auto& text : params) text = CutUtf8(std::move(text), kMaxEchoedBytes);
    // The reason goes to the log only; the peer gets the code and the shortened parameters. The
    // session is not closed here, so it may try again.
    zone_.Log("login refused with code " + std::to_string(code) + ": " + why, &session);
    zone_.SendError(session.id, Action::kLogin, code, std::move(params));
}

void LoginArea::HandleLogin(SystemRequest& r) {
    ZoneSession& session = r.session;
    const SFSObject& p = r.params;
    // Without a token there is nothing to check a member's hash against, so the request is dropped
    // with no answer at all.
    if (session.token.empty()) {
        zone_.Log("login before the handshake, ignored", &session);
        return;
    }
    if (zone_.Faults().silentLogin && zone_.Faults().silentLogin->Take()) {
        if (zone_.Faults().silentLogin->remaining == 0) zone_.Faults().silentLogin.reset();
        zone_.Log("login left unanswered (fault)", &session);
        return;
    }
    const std::string zone = p.GetUtfString("zn");
    const std::string un = p.GetUtfString("un");
    const std::string pw = p.GetUtfString("pw");
    SFSObjectPtr data = p.GetSFSObject("p");
    // An empty object stands in for missing parameters, so the reads below need no null check.
    if (!data) data = SFSObject::NewInstance();
    // A session holds one user at a time. It has to log out, which sets userId back to 0, before
    // it can sign in again.
    if (session.userId != 0) {
        LoginFailed(session, 6, {"", zone_.Settings().zoneName}, "already logged in");
        return;
    }
    if (zone_.Faults().refuseLogin && zone_.Faults().refuseLogin->Take()) {
        const auto fault = *zone_.Faults().refuseLogin;
        if (zone_.Faults().refuseLogin->remaining == 0) zone_.Faults().refuseLogin.reset();
        LoginFailed(session, fault.code, {"", fault.message}, "refuse-login fault");
        return;
    }
    if (zone != zone_.Settings().zoneName) {
        LoginFailed(session, 1, {zone}, "unknown zone");
        return;
    }
    const std::int64_t now = zone_.Clock().UnixSeconds();
    // Builds the text shown for a ban: its reason or a general one, then the end time in brackets,
    // where an end of 0 is written as unlimited.
    auto banText = [&](const Ban& ban) {
        return (ban.reason.empty() ? std::string("Yasaklandınız") : ban.reason) + " (" +
               (ban.endUnix == 0 ? std::string("süresiz") : FormatUnix(ban.endUnix)) + ")";
    };
    // Address bans first: they hold whatever account the session names. Only the accounts
    // banning this address are looked at.
    for (const auto& name : zone_.Accounts().BanningAddress(session.address))
        for (const auto& ban : zone_.Accounts().Find(name)->bans)
            if (ban.mode == 0 && ban.address == session.address &&
                (ban.endUnix == 0 || ban.endUnix > now)) {
                // The end must lie after now: with now at 1000, a ban ending at 1000 is over and
                // one ending at 1001 still holds.
                LoginFailed(session, 4, {"", banText(ban)}, "address banned");
                return;
            }

    const bool isGuest = data->GetBool("isGuest");
    Account* account = nullptr;
    // The social flags are tested first, so they win over isGuest when a request sets both.
    // SocialAccount has already sent the error when it returns null.
    if (data->GetBool("isFacebook") || data->GetBool("isApple")) {
        account = SocialAccount(session, un, *data);
        if (!account) return;
    } else if (isGuest && un == "asd") {
        Account fresh;
        fresh.isGuest = true;
        fresh.privilege = kPrivilegeGuest;
        fresh.chips = zone_.Settings().newAccountChips;
        fresh.puv = zone_.Settings().newAccountPuv;
        // The starting chips are written into puv as well, over whatever the copied template had
        // under "p", so both places begin with the same amount.
        fresh.puv["p"] = zone_.Settings().newAccountChips;
        fresh.screenName = zone_.Accounts().NewGuestScreenName(zone_.Rng());
        account = &zone_.AddAccount(std::move(fresh));
        zone_.Log("new guest account " + account->userName, &session);
    } else if (isGuest) {
        Account* known = zone_.FindAccountByScreenName(un);
        // The screen name is tried first. Failing that, the eight characters of the prefix are cut
        // off and the rest is taken as a user name: "Misafir_100001" looks up "100001".
        if (!known && un.rfind("Misafir_", 0) == 0) known = zone_.FindAccount(un.substr(8));
        // This road asks for no password, so a name that belongs to an account other than a guest
        // must stop here.
        if (!known || !known->isGuest) {
            LoginFailed(session, 2, {un}, "no such guest");
            return;
        }
        if (!zone_.Settings().guestNameLogins) {
            LoginFailed(session, 2, {un}, "guest sign-in by name is switched off");
            return;
        }
        account = known;
    } else {
        account = zone_.FindAccountByLogin(un);
        if (!account) {
            LoginFailed(session, 2, {un}, "unknown member");
            return;
        }
    }
    // This runs for every road and before the password check, so a banned member gets code 4 even
    // with a wrong password.
    if (auto ban = account->ActiveBan(now)) {
        LoginFailed(session, 4, {account->screenName, banText(*ban)}, "account banned");
        return;
    }
    // Together the two flags single out the member road, the one branch above that found its
    // account by login name and has proved nothing yet.
    const bool social = data->GetBool("isFacebook") || data->GetBool("isApple");
    if (!isGuest && !social) {
        // An account without a stored password cannot be entered this way. The hash is checked
        // with this session's token, not against the password alone.
        if (account->password.empty() ||
            !gameserver::LoginHashMatches(session.token, account->password, pw)) {
            LoginFailed(session, 3, {un}, "wrong password");
            return;
        }
        // Tested after the password, so that only someone who knows it learns that the address is
        // unconfirmed.
        if (!account->emailConfirmed) {
            LoginFailed(session, 28, {"E-posta adresinizi onaylamanız gerekiyor."},
                        "e-mail not confirmed");
            return;
        }
    }
    LoginSucceeded(session, *account, *data);
}

// Builds the variables a user starts with from the stored account. Login hooks may change them
// before they are sent, and later changes go to the user, not back into this list.
std::vector<UserVariable> LoginArea::InitialVariables(const Account& a,
                                                      const std::string& platform) const {
    auto obj = [](const Json& j) { return SFSValue::Object(JsonToSfsObjectOrEmpty(j)); };
    const std::string thumb = zone_.Settings().pictureBase + a.userName + "_thb.png";
    const std::string big = zone_.Settings().pictureBase + a.userName + "_big.png";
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
    // The LL makes the product 64 bits wide to match PutLong; level 3 gives 3000.
    level->PutLong("rp", 1000LL * a.level);
    v.push_back({"level", SFSValue::Object(level), false});
    v.push_back({"isVip", SFSValue::Bool(a.vip), false});
    v.push_back({"isVipSuper", SFSValue::Bool(a.vipSuper), false});
    // extra has to be a JSON object, since value throws on other types; the account reader accepts
    // nothing else for it.
    v.push_back(
        {"details", obj(a.extra.value("details", Json{{"gift", {{"p", 1}, {"t", 1}}}})), false});
    v.push_back({"settings", obj(a.settings), false});
    v.push_back({"cl", SFSValue::Bool(true), false});
    v.push_back({"roomName", SFSValue::UtfString(""), false});
    v.push_back({"isSilent", SFSValue::Int(a.isSilent), false});
    v.push_back({"playedGames", SFSValue::Int(a.playedGames), false});
    v.push_back({"giftPoint", SFSValue::Int(a.giftPoint), false});
    v.push_back({"platform", SFSValue::UtfString(platform), false});
    // Both counts are texts and start at "0" with each sign-in. The global chat's PushUnread later
    // puts the unread total into "umc" and leaves "ucc" alone.
    v.push_back({"nc", obj(Json{{"umc", "0"}, {"ucc", "0"}}), true});
    v.push_back({"bln", obj(a.blocked), true});
    v.push_back({"puv", obj(a.puv), true});
    v.push_back({"ugv", SFSValue::Object(SFSObject::NewInstance()), true});
    return v;
}

void LoginArea::LoginSucceeded(ZoneSession& session, Account& account,
                               const SFSObject& loginParams) {
    // One session per account: the newer sign-in replaces the older one.
    if (User* other = zone_.FindUserByName(account.userName)) {
        // The session id is copied first because other is gone after RemoveUser. The notice must
        // go out while the user still exists, and userId is cleared before the disconnect so the
        // old session no longer points at a removed user.
        const SessionId old = other->session;
        zone_.Notice(*other, "Hesabınıza başka bir cihazdan giriş yapıldı.", Json{{"ecode", 5}});
        zone_.RemoveUser(*other, false);
        if (ZoneSession* s = zone_.FindSession(old)) s->userId = 0;
        zone_.Disconnect(old, DisconnectReason::Kick);
    }
    account.lastAddress = session.address;
    account.lastSeenUnix = zone_.Clock().UnixSeconds();
    User user;
    user.id = account.id;
    user.name = account.userName;
    user.session = session.id;
    user.privilege = account.privilege;
    user.address = session.address;
    user.vars = InitialVariables(account, loginParams.GetUtfString("platform"));
    User& u = zone_.AddUser(std::move(user));
    session.userId = u.id;
    zone_.Log("signed in as " + u.name, &session);
    // These hooks run before the reply and before the variable list is built, so variables they
    // set on the user are part of what the owner receives.
    for (const auto& hook : zone_.Extensions().LoginVariablesHooks()) hook(zone_, u);

    auto reply = SFSObject::NewInstance();
    reply->PutUtfString("zn", zone_.Settings().zoneName);
    reply->PutUtfString("un", u.name);
    reply->PutInt("id", u.id);
    reply->PutShort("pi", u.privilege);
    reply->PutShort("rs", 0);
    auto rl = SFSArray::NewInstance();
    rl->AddSFSArray(zone_.RoomArray(zone_.Lobby()));
    reply->PutSFSArray("rl", rl);
    if (zone_.Settings().adSettings)
        reply->PutSFSObject("p",
                            JsonToSfsObjectOrEmpty(Json{{"ar", *zone_.Settings().adSettings}}));
    zone_.SendSystem(u, Action::kLogin, reply);

    // The owner's own variables, private ones included, before anything else reads them.
    auto vl = SFSArray::NewInstance();
    for (const auto& var : u.vars) vl->AddSFSArray(VariableArea::UserVariableArray(var));
    auto update = SFSObject::NewInstance();
    update->PutInt("u", u.id);
    update->PutSFSArray("vl", vl);
    zone_.SendSystem(u, Action::kSetUserVariables, update);

    // The lobby is joined after the client has its own id and variables, so what the join sends
    // arrives at a client that knows who it is.
    zone_.JoinRoom(u, zone_.Lobby(), 0);

    if (zone_.Settings().minVersion) {
        const std::string version = loginParams.GetUtfString("version");
        // Stays 0 when no usable version was sent, which counts as older than any positive
        // minimum.
        std::int64_t sent = 0;
        // The version may be an int or a text of digits. At most 17 digits are taken, which keeps
        // stoll within 64 bits. "12" gives 12, while "1.2" is not all digits and stays 0.
        if (auto i = loginParams.TryGetInt("version"))
            sent = *i;
        else if (AllDigits(version) && version.size() < 18)
            sent = std::stoll(version);
        if (sent < *zone_.Settings().minVersion)
            zone_.Notice(u, "Uygulamanın yeni bir sürümü var. Lütfen güncelleyin.",
                         Json{{"ecode", 1}, {"url", zone_.Settings().updateUrl}});
    }
    // A hook may remove the user and leave u dangling, so the id is kept and the user is looked up
    // again before each call.
    const std::int32_t userId = u.id;
    for (const auto& hook : zone_.Extensions().LoginHooks()) {
        User* still = zone_.FindUser(userId);
        if (!still) break;
        hook(zone_, *still);
    }
    if (zone_.FindUser(userId)) zone_.ApplyDropAfter(session.id, "login");
}

Account* LoginArea::SocialAccount(ZoneSession& session, const std::string& un,
                                  const SFSObject& data) {
    if (data.GetBool("isFacebook")) {
        // The user name is the access token: it is never logged or echoed.
        const Json& tokens = zone_.Settings().facebookTokens;
        // contains must come before the index, because reading a missing key of a const Json is
        // undefined.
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
        // A known Facebook id ends the search here, so a guest name sent along with it is ignored
        // and that guest stays as it is.
        if (Account* known = zone_.Accounts().FindByFacebookId(facebookId)) return known;
        const std::string guestName = data.GetUtfString("guest4fb");
        Account* guest = guestName.empty() ? nullptr : zone_.FindAccountByScreenName(guestName);
        if (guest && guest->isGuest) {
            // The guest becomes the Facebook account: balances kept, guest name retired.
            guest->isGuest = false;
            // Raises the privilege to member at least, but never lowers a higher one.
            guest->privilege = std::max<std::int16_t>(guest->privilege, kPrivilegeMember);
            zone_.Accounts().SetFacebookId(*guest, facebookId);
            // Both changes go through the book's setters so its indexes follow. The user name
            // stays the same, and so does whatever is stored under it, such as chat history.
            zone_.Accounts().SetScreenName(
                *guest, zone_.Accounts().UniqueScreenName(identity.value("name", ""), zone_.Rng()));
            guest->gender = identity.value("gender", guest->gender);
            zone_.Log("guest " + guest->userName + " converted to a Facebook account", &session);
            return guest;
        }
        Account fresh;
        fresh.facebookId = facebookId;
        fresh.screenName =
            zone_.Accounts().UniqueScreenName(identity.value("name", ""), zone_.Rng());
        fresh.gender = identity.value("gender", "m");
        fresh.chips = zone_.Settings().newAccountChips;
        fresh.puv = zone_.Settings().newAccountPuv;
        fresh.puv["p"] = zone_.Settings().newAccountChips;
        return &zone_.AddAccount(std::move(fresh));
    }
    const std::string token = data.GetUtfString("appleIdToken");
    const Json& tokens = zone_.Settings().appleTokens;
    // For Apple the user name is the Apple id itself, and the token sent must equal the text
    // configured for that id. The type is tested before get, which would throw on a value that is
    // not a string.
    if (un.empty() || token.empty() || !tokens.contains(un) || !tokens[un].is_string() ||
        tokens[un].get<std::string>() != token) {
        LoginFailed(session, 3, {""}, "Apple identity not confirmed");
        return nullptr;
    }
    if (Account* known = zone_.Accounts().FindByAppleId(un)) return known;
    Account fresh;
    fresh.appleId = un;
    fresh.screenName =
        zone_.Accounts().UniqueScreenName(data.GetUtfString("appleDisplayName"), zone_.Rng());
    fresh.chips = zone_.Settings().newAccountChips;
    fresh.puv = zone_.Settings().newAccountPuv;
    fresh.puv["p"] = zone_.Settings().newAccountChips;
    return &zone_.AddAccount(std::move(fresh));
}

void LoginArea::HandleLogout(SystemRequest& r) {
    ZoneSession& session = r.session;
    User& user = *r.user;
    // The name is copied for the log line because RemoveUser ends the life of user.
    const std::string name = user.name;
    zone_.RemoveUser(user, false);
    // The token is kept, so the same session can sign in again without a new handshake. The reply
    // below goes to the session, since there is no user left to send to.
    session.userId = 0;
    auto p = SFSObject::NewInstance();
    p->PutUtfString("zn", zone_.Settings().zoneName);
    zone_.SendToSession(session.id, SystemEnvelope(Action::kLogout, p));
    zone_.Log("signed out " + name, &session);
}

}  // namespace kolvar::server
