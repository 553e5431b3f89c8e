#pragma once
// The navigation trail of the full-screen pages (home, salon room, table): only the top page is
// shown; adding a page hides the others, removing the top one shows the one below.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/ViewSignals.h"

namespace kolvar::framework {

class IBreadcrumbsService {
public:
    virtual ~IBreadcrumbsService() = default;
    virtual int32_t Length() const = 0;
    virtual std::vector<ViewRef> GetList() const = 0;
    virtual void Add(engine::View& view) = 0;
    // Removes the top page, or the given one; none on an empty trail.
    virtual engine::View* Pop(engine::View* target = nullptr) = 0;
    virtual bool Remove(engine::View& view) = 0;
    virtual void Reset() = 0;
    virtual engine::View* GetFirst() const = 0;
    virtual engine::View* GetLast() const = 0;
    virtual std::string ToString() const = 0;
};

}  // namespace kolvar::framework
