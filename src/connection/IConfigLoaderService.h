#pragma once
// The remote configuration as the connection sees it (the sign-in area implements the loader).

#include <memory>

#include "connection/ConfigVO.h"

namespace kolvar::signin {

class IConfigLoaderService {
public:
    virtual ~IConfigLoaderService() = default;
    // Null until the first successful load.
    virtual std::shared_ptr<const ConfigVO> Config() const = 0;
};

}  // namespace kolvar::signin
