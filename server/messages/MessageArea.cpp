/*
 * Validates chat messages sent by clients and relays them to a room, to one user or to the whole
 * zone. The constructor registers one handler, which chooses the path by the type byte "t". Each
 * path makes its checks first and returns at the first that fails, so nothing is sent for a
 * refused message. An accepted one goes out as a newly built object, with the sender's identity
 * taken from the server's own user record and not from the request.
 */
#include "server/messages/MessageArea.h"

#include "server/Zone.h"

namespace kolvar::server {

using gameserver::SFSDataType;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;

namespace {

constexpr const char* kDefaultFont = "Myriad Web Pro";
constexpr const char* kDefaultColor = "#000000";

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. "Çay" is four
// bytes but counts as 3, so the limit treats Turkish letters like plain ones. Malformed text is
// counted, not rejected.
size_t CodePoints(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Accepts '#' followed by exactly 6 or 8 hex digits: "#000000" passes, "#FFF" fails on its length.
// The size test comes first, so text[0] exists when it is read.
bool IsColour(const std::string& text) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    for (size_t i = 1; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

}  // namespace

// The handler captures this object, so the area must live as long as the zone can still call it.
MessageArea::MessageArea(Zone& zone) : zone_(zone) {
    zone.OnSystemRequest(Action::kGenericMessage, true, [this](auto& r) { HandleMessage(r); });
}

void MessageArea::HandleMessage(SystemRequest& r) {
    User& user = *r.user;
    const auto& p = r.params;
    // A request without "t" reads as 255 and ends in the default branch, where it is logged and
    // refused.
    switch (p.GetByte("t", 255)) {
        case 0:
            HandlePublic(user, p);
            break;
        case 1:
            HandlePrivate(user, p);
            break;
        case 3:
            HandleAdmin(user, p);
            break;
        default:
            zone_.Log("message of type " + std::to_string(p.GetByte("t", 255)) + " from " +
                      user.name + " refused");
            break;
    }
}

// The checks run from the room, through the text, to the rules of a table or a salon. Only then
// are the send time recorded, the styles filtered and the message sent to each occupant.
void MessageArea::HandlePublic(User& user, const SFSObject& p) {
    const std::int32_t roomId = p.GetInt("r", -1);
    Room* room = zone_.FindRoom(roomId);
    const std::string text = p.GetUtfString("m");
    if (!room || !room->Find(user.id)) {
        zone_.Log("public message from " + user.name + " to a room it is not in, dropped");
        return;
    }
    if (room->crowd) {
        // It holds everyone signed in: one message would be sent to the whole population.
        zone_.Log("public message from " + user.name + " to the lobby, dropped");
        return;
    }
    if (text.empty() || CodePoints(text) > zone_.Settings().chatMaxChars) {
        zone_.Log("public message from " + user.name + " empty or too long, dropped");
        return;
    }
    const bool staff = IsStaff(user.privilege);
    const std::int64_t now = zone_.Clock().NowMs();
    if (room->isGame) {
        // These defaults hold when the table has no "settings" variable or it lacks "boolArr":
        // players may write, spectators may not.
        bool tableChat = true, spectatorChat = false;
        if (const RoomVariable* s = room->Var("settings"))
            if (auto* obj = s->value.As<SFSObjectPtr>(); obj && *obj)
                if (auto flags = (*obj)->GetSFSObject("boolArr")) {
                    tableChat = flags->GetBool("cb1", true);
                    spectatorChat = flags->GetBool("cb2", false);
                }
        // Cannot be null, because the membership check above already found this user. A negative
        // playerId is treated as a spectator.
        const Occupant* me = room->Find(user.id);
        // At a table a refusal is only logged and the sender gets no notice, unlike in a salon.
        // Staff have no exemption here.
        if (!tableChat || (me->playerId < 0 && !spectatorChat) || user.IntVar("isSilent") != 0 ||
            now - user.lastPublicMessageMs < zone_.Settings().chatIntervalMs) {
            zone_.Log("table message from " + user.name +
                      " dropped by the table's switches or the rate limit");
            return;
        }
    } else {
        // A missing "chatStatus", or one that is not a bool, leaves the chat open.
        bool open = true;
        if (const RoomVariable* v = room->Var("chatStatus"))
            if (auto* b = v->value.As<bool>()) open = *b;
        // Staff may write in a closed salon, but the silence and rate checks below still apply to
        // them.
        if (!open && !staff) {
            zone_.Notice(user, "Salon sohbeti adminler tarafından kapatılmıştır.");
            return;
        }
        if (user.IntVar("isSilent") != 0) {
            zone_.Notice(user,
                         "Adminler tarafından mesaj yazmanız geçici bir süre için engellenmiştir.");
            return;
        }
        if (now - user.lastPublicMessageMs < zone_.Settings().chatIntervalMs) {
            zone_.Log("public message from " + user.name + " faster than the rate limit, dropped");
            return;
        }
    }
    // Only accepted messages move this time, so dropped ones do not lengthen the wait. With an
    // interval of 1000 ms, a message accepted at 5000 and one dropped at 5500 still allow the next
    // at 6000. The time belongs to the user, so all rooms share the one limit.
    user.lastPublicMessageMs = now;

    // Styles survive only when well formed and sent by a VIP user.
    SFSObjectPtr data = p.GetSFSObject("p");
    // Cloned because the styles are rewritten below, which must not alter the request's own
    // object. Keys other than the styles pass through.
    data = data ? data->Clone() : SFSObject::NewInstance();
    const auto* vipVar = user.Var("isVip");
    const bool vip = vipVar && vipVar->value.As<bool>() && *vipVar->value.As<bool>();
    // Replaces a style that fails the test with the fallback. At a table an absent key stays
    // absent, while elsewhere the fallback is filled in. A VIP's "red" becomes "#000000", and so
    // does a valid colour from a user who is not VIP.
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
    // The loop runs over a copy, so a change to the occupants during a send cannot invalidate it.
    // The sender is an occupant too and gets the message back.
    const auto occupants = room->occupants;
    for (const auto& o : occupants)
        if (User* u = zone_.FindUser(o.userId)) zone_.SendSystem(*u, Action::kGenericMessage, out);
}

void MessageArea::HandlePrivate(User& user, const SFSObject& p) {
    User* to = zone_.FindUser(p.GetInt("rc", -1));
    const std::string text = p.GetUtfString("m");
    if (!to || to->id == user.id || text.empty() ||
        CodePoints(text) > zone_.Settings().chatMaxChars) {
        zone_.Log("private message from " + user.name +
                  " without a valid recipient or text, dropped");
        return;
    }
    // An absent settings object or key counts as 1, so private chat is on until it is switched
    // off.
    auto setting = [](const User& u, const char* key) {
        auto settings = u.ObjectVar("settings");
        return settings ? settings->GetInt(key, 1) : 1;
    };
    // Either account may be null; the block checks below then let the message through.
    Account* mine = zone_.FindAccount(user.name);
    Account* theirs = zone_.FindAccount(to->name);
    // Private chat is stopped from level 2 on, whereas any nonzero level stops public messages.
    // Level 1 therefore mutes rooms only.
    if (user.IntVar("isSilent") >= 2) {
        zone_.Notice(user,
                     "Adminler tarafından mesaj yazmanız geçici bir süre için engellenmiştir.");
        return;
    }
    if (setting(user, "privateChat") == 0) {
        zone_.Notice(
            user,
            "Özel Sohbet ayarınız kapalı!\nAyarlar bölümünden Özel Sohbet özelliğini açmalısınız.");
        return;
    }
    // Logged without a notice, so the sender is not told that the recipient has private chat off.
    if (setting(*to, "privateChat") == 0) {
        zone_.Log("private message to " + to->name + " who has private chat off, dropped");
        return;
    }
    if (mine && mine->Blocks(to->name)) {
        zone_.Notice(user, "Sohbet edebilmeniz için kişinin engelini kaldırmalısınız.");
        return;
    }
    if (theirs && theirs->Blocks(user.name)) {
        zone_.Notice(user, "Sizi engellediği için bu kişiyle sohbet edemezsiniz.");
        return;
    }
    if (zone_.AtSameTable(user, *to)) {
        zone_.Notice(
            user,
            "Bu oyuncu ile aynı masada bulunduğunuz için özel mesaj özelliğini kullanamazsınız!");
        return;
    }
    const auto* vipVar = user.Var("isVip");
    const bool vip = vipVar && vipVar->value.As<bool>() && *vipVar->value.As<bool>();
    // 29 played games are refused and 30 are enough; a VIP skips the count.
    if (!vip && user.IntVar("playedGames") < 30) {
        zone_.Notice(
            user,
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
    // The sender's record is added when SharesRoom finds no common room, so the recipient can tell
    // who "u" is.
    if (!SharesRoom(user, *to, zone_.Lobby().id))
        out->PutSFSArray("sd", zone_.UserArray(user, nullptr, to));
    zone_.SendSystem(*to, Action::kGenericMessage, out);
}

void MessageArea::HandleAdmin(User& user, const SFSObject& p) {
    // An absent "rm" reads as 3 and is accepted; any other value is refused, even from root.
    if (user.privilege != kPrivilegeRoot || p.GetInt("rm", 3) != 3) {
        zone_.Log("administrator message from " + user.name + " refused");
        return;
    }
    const std::string text = p.GetUtfString("m");
    if (text.empty()) return;
    auto out = SFSObject::NewInstance();
    out->PutByte("t", 3);
    out->PutUtfString("m", text);
    if (auto data = p.GetSFSObject("p")) out->PutSFSObject("p", data);
    out->PutSFSArray("sd", zone_.UserArray(user, nullptr, nullptr));
    for (auto& [id, u] : zone_.Users()) zone_.SendSystem(u, Action::kGenericMessage, out);
}

}  // namespace kolvar::server
