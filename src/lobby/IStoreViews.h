#pragma once
// The store's windows that the home screen opens and closes; the store implements it (until then
// the program binds stand-ins under the same names).

#include <cstdint>

namespace kolvar::lobby {

class IStoreViews {
public:
    virtual ~IStoreViews() = default;
    // The fortune wheel window, fetched or created.
    virtual void OpenFortuneWheel() = 0;
    // Every fortune wheel window.
    virtual void DestroyFortuneWheel() = 0;
    // A new promotion offer showing promotion `promotionId` (1 to 3).
    virtual void OpenPromotion(std::int32_t promotionId) = 0;
};

}  // namespace kolvar::lobby
