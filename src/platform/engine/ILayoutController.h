#pragma once
// A component that arranges rectangles (layout groups, size fitters). The layout pass calls
// RebuildLayout on the controllers of every rectangle marked dirty, parents before children.

namespace kolvar::engine {

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void RebuildLayout() = 0;
};

}  // namespace kolvar::engine
