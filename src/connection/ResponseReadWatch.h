#pragma once
// A server command's object is marked with the command before its handlers run, so that a value
// any of them reads with another type than expected (and so takes the default for) is written to
// the log with the command and the key, also when a view reads it frames later. A message full of
// wrong values writes a few lines, not one per value.

#include <string>

#include "platform/gameserver/SFSObject.h"

namespace kolvar::connection {

inline constexpr int kMaxWrongTypeLines = 8;

// Marks params (and everything inside) as the answer or push `command`.
void MarkResponse(const std::string& command, const gameserver::SFSObjectPtr& params);

}  // namespace kolvar::connection
