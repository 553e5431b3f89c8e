#pragma once
// The who-looked-at-me record of the profile screens, as far as the picture loader reads it: the
// two picture addresses. The profile subsystem fills the rest of it.

#include <string>

namespace kolvar::connection {

struct WhoLookUser {
    std::string PhotoThb;
    std::string PhotoBig;
};

}  // namespace kolvar::connection
