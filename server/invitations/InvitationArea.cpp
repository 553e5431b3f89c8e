/*
 * Keeps pending invitations from a seated player to one user and acts on the answer. HandleInvite
 * checks a request, stores the invitation under a fresh id, starts its timer and forwards it to
 * the invitee. HandleReply takes it out again, passes the answer to the inviter and, on
 * acceptance, brings the invitee to the table. An invitation leaves the map by answer, by timeout,
 * by ForgetUser or by Reset, and its timer is cancelled in all cases but the timeout itself.
 */
#include "server/invitations/InvitationArea.h"

#include "server/Zone.h"

namespace kolvar::server {

using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using gameserver::SFSValue;

InvitationArea::InvitationArea(Zone& zone) : zone_(zone) {
    zone.OnSystemRequest(Action::kInviteUsers, true, [this](auto& r) { HandleInvite(r); });
    zone.OnSystemRequest(Action::kInvitationReply, true, [this](auto& r) { HandleReply(r); });
}

// The timer callbacks capture this, so none may stay scheduled once the map is gone.
InvitationArea::~InvitationArea() {
    for (auto& [id, invitation] : invitations_) zone_.Clock().Cancel(invitation.timer);
}

// Cancelling matters here because ids restart at 1: a leftover timer for the old id 1 would erase
// the new invitation 1 early.
void InvitationArea::Reset() {
    for (auto& [id, invitation] : invitations_) zone_.Clock().Cancel(invitation.timer);
    invitations_.clear();
    nextId_ = 1;
}

void InvitationArea::ForgetUser(std::int32_t userId) {
    for (auto it = invitations_.begin(); it != invitations_.end();) {
        if (it->second.inviter == userId || it->second.invitee == userId) {
            zone_.Clock().Cancel(it->second.timer);
            // erase returns the next element, so the loop advances by itself in this branch.
            it = invitations_.erase(it);
        } else {
            ++it;
        }
    }
}

Json InvitationArea::ToJson() const {
    Json out = Json::array();
    for (const auto& [id, inv] : invitations_)
        out.push_back(Json{{"id", id},
                           {"inviter", inv.inviter},
                           {"invitee", inv.invitee},
                           {"roomName", inv.roomName}});
    return out;
}

// A refusal is only logged and the inviter gets no answer. All checks run before an id is used or
// a timer started, so a refused request leaves no state behind.
void InvitationArea::HandleInvite(SystemRequest& r) {
    User& user = *r.user;
    const SFSObject& p = r.params;
    const auto& invited = p.GetIntArray("iu");
    const std::int16_t seconds = p.GetShort("t", 10);
    SFSObjectPtr params = p.GetSFSObject("p");
    const std::string roomName = params ? params->GetUtfString("roomName") : std::string();
    auto refuse = [&](const std::string& why) {
        zone_.Log("invitation from " + user.name + " dropped: " + why);
    };
    if (invited.size() != 1) return refuse("not exactly one invitee");
    if (seconds < 1 || seconds > 30) return refuse("answer time outside 1-30 s");
    Room* table = zone_.FindRoomByName(roomName);
    // The inviter must hold a seat: a spectator has playerId -1 and fails here. The user's own
    // "roomName" variable must name the same table too.
    if (!table || !table->isGame || !table->Find(user.id) || table->Find(user.id)->playerId <= 0 ||
        user.StringVar("roomName") != roomName)
        return refuse("the inviter does not sit at " + roomName);
    User* invitee = zone_.FindUser(invited[0]);
    if (!invitee || invitee->id == user.id) return refuse("no such invitee");
    Group* group = zone_.FindGroup(table->group);
    if (!group || !invitee->InRoom(group->salonRoomId))
        return refuse("the invitee is not in the salon room");
    for (auto id : invitee->rooms)
        if (Room* r = zone_.FindRoom(id); r && r->isGame)
            return refuse("the invitee is at a table");
    if (!invitee->StringVar("roomName").empty()) return refuse("the invitee is at a table");
    if (auto settings = invitee->ObjectVar("settings");
        settings && settings->GetInt("invitation", 1) == 0)
        return refuse("the invitee takes no invitations");
    Account* a = zone_.FindAccount(user.name);
    Account* b = zone_.FindAccount(invitee->name);
    // A block in either direction is enough to drop the invitation.
    if ((a && a->Blocks(invitee->name)) || (b && b->Blocks(user.name)))
        return refuse("a block exists");
    for (const auto& [id, inv] : invitations_)
        if (inv.inviter == user.id && inv.invitee == invitee->id)
            return refuse("one is already pending");

    Invitation invitation;
    invitation.id = nextId_++;
    invitation.inviter = user.id;
    invitation.invitee = invitee->id;
    invitation.roomName = roomName;
    // The timer captures the id by value and not a reference to the local record, which ends with
    // this call.
    const std::int32_t id = invitation.id;
    invitation.timer =
        zone_.Clock().Schedule(seconds * 1000LL, [this, id] { invitations_.erase(id); });
    invitations_[id] = invitation;

    auto outParams = params ? params->Clone() : SFSObject::NewInstance();
    outParams->PutBool("isSuccess", true);  // ours, whatever the client wrote
    auto out = SFSObject::NewInstance();
    // The inviter goes out either as a bare id or as a full user record, depending on SharesRoom.
    if (SharesRoom(user, *invitee, zone_.Lobby().id))
        out->PutInt("ui", user.id);
    else
        out->PutSFSArray("u", zone_.UserArray(user, nullptr, invitee));
    out->PutShort("t", seconds);
    out->PutInt("ii", id);
    out->PutSFSObject("p", outParams);
    zone_.SendSystem(*invitee, Action::kInviteUsers, out);
}

void InvitationArea::HandleReply(SystemRequest& r) {
    User& user = *r.user;
    const SFSObject& p = r.params;
    const ZoneSession& session = r.session;
    const std::int32_t id = p.GetInt("i", -1);
    auto it = invitations_.find(id);
    // An unknown id, an expired invitation and one meant for another user all get the same error.
    if (it == invitations_.end() || it->second.invitee != user.id) {
        zone_.SendError(session.id, Action::kInvitationReply, 42, {});
        return;
    }
    // Copied because the erase below invalidates the iterator, while the inviter and room name are
    // still needed.
    const Invitation invitation = it->second;
    zone_.Clock().Cancel(invitation.timer);
    invitations_.erase(it);
    // 0 accepts and any other value refuses; a reply without "r" reads as 1, a refusal.
    const std::uint8_t reply = p.GetByte("r", 1);
    User* inviter = zone_.FindUser(invitation.inviter);
    if (inviter) {
        auto out = SFSObject::NewInstance();
        if (SharesRoom(user, *inviter, zone_.Lobby().id))
            out->PutInt("ui", user.id);
        else
            out->PutSFSArray("u", zone_.UserArray(user, nullptr, inviter));
        out->PutByte("ri", reply);
        if (auto data = p.GetSFSObject("p")) out->PutSFSObject("p", data);
        zone_.SendSystem(*inviter, Action::kInvitationReply, out);
    }
    if (reply != 0) return;
    // Looked up again by name, since the table may have gone while the invitation was pending.
    Room* table = zone_.FindRoomByName(invitation.roomName);
    if (!table) {
        zone_.SendError(session.id, Action::kJoinRoom, 22, {invitation.roomName});
        return;
    }
    // An installed handler replaces the seating below, so its own rules decide where the invitee
    // goes.
    if (const auto& handler = zone_.Extensions().InvitationAcceptHandler()) {
        handler(zone_, user, *table);
        return;
    }
    if (std::int16_t seat = zone_.FreeSeat(*table)) {
        zone_.JoinRoom(user, *table, seat);
        zone_.SetUserVariables(user, {{"roomName", SFSValue::UtfString(table->name), false}});
    } else if (table->SpectatorCount() < table->maxSpectators) {
        zone_.JoinRoom(user, *table, -1);
    } else {
        zone_.SendError(session.id, Action::kJoinRoom, 32, {table->name});
    }
}

}  // namespace kolvar::server
