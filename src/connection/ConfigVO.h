#pragma once
// The part of the remote configuration the connection reads. The sign-in area owns the full
// record and its loader; this minimal form lets the connection be built and tested first.

#include <cstdint>
#include <string>

namespace kolvar::signin {

struct ConfigVO {
    std::string host;
    std::int32_t port = 9933;
    std::string zone = "Kolvar";
    std::string root_path;

    std::string ToString() const { return host + ":" + std::to_string(port) + "/" + zone; }
};

}  // namespace kolvar::signin
