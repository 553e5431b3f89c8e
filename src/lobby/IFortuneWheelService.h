#pragma once
// The daily fortune wheel as the home screen sees it; the store implements it (until then the
// program binds a stand-in whose wheel is never available).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/inject/Promise.h"

namespace kolvar::lobby {

class IFortuneWheelService {
public:
    // Time left, local time, bonus, whether the extra roll was used.
    using AskPromise = inject::Promise<std::string, std::string, std::int64_t, bool>;
    virtual ~IFortuneWheelService() = default;
    virtual std::shared_ptr<AskPromise> Ask(bool force) = 0;
    // Whether the wheel can be spun now.
    virtual bool IsAvailable() const = 0;
};

}  // namespace kolvar::lobby
