#pragma once
// The client API version sent in the handshake; a deployment may need another.

namespace kolvar::gameserver {

inline constexpr const char* kClientVersion = "1.8.6";

}  // namespace kolvar::gameserver
