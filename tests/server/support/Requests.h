#pragma once
// The requests the server tests and benchmarks send, built the one way the client builds them.

#include <cstdint>
#include <string>

#include "platform/gameserver/Framing.h"
#include "platform/gameserver/SystemActions.h"

namespace kolvar::server::testing {

inline gameserver::Envelope System(std::int16_t action, gameserver::SFSObjectPtr params = nullptr) {
    gameserver::Envelope e;
    e.controller = gameserver::kSystemController;
    e.action = action;
    e.params = params ? std::move(params) : gameserver::SFSObject::NewInstance();
    return e;
}

// An extension request; room -1 addresses the zone.
inline gameserver::Envelope Extension(const std::string& cmd,
                                      gameserver::SFSObjectPtr params = nullptr,
                                      std::int32_t room = -1) {
    auto p = gameserver::SFSObject::NewInstance();
    p->PutUtfString("c", cmd);
    p->PutInt("r", room);
    p->PutSFSObject("p", params ? std::move(params) : gameserver::SFSObject::NewInstance());
    gameserver::Envelope e;
    e.controller = gameserver::kExtensionController;
    e.action = gameserver::Action::kCallExtension;
    e.params = p;
    return e;
}

// A guest's login: "asd" makes a new guest, a guest's screen name signs that guest in.
inline gameserver::Envelope GuestLogin(const std::string& name = "asd",
                                       const std::string& zone = "Kolvar") {
    auto p = gameserver::SFSObject::NewInstance();
    p->PutUtfString("zn", zone);
    p->PutUtfString("un", name);
    p->PutUtfString("pw", "");
    auto data = gameserver::SFSObject::NewInstance();
    data->PutBool("isGuest", true);
    p->PutSFSObject("p", data);
    return System(gameserver::Action::kLogin, p);
}

}  // namespace kolvar::server::testing
