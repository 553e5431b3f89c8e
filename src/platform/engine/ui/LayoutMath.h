#pragma once
// Placement along one axis for the layout groups: children's min, preferred and flexible sizes in,
// positions (from the start edge, inside the padding) and sizes out.

#include <vector>

namespace kolvar::engine {

struct AxisItem {
    float min = 0;
    float preferred = 0;
    float flexible = 0;  // 0 = does not grow
    float current = 0;   // its present size, kept when the group does not control sizes
};

struct AxisParams {
    float available = 0;     // the group's size on this axis
    float paddingStart = 0;  // left, or top
    float paddingEnd = 0;
    float spacing = 0;
    float alignment = 0;  // 0 start, 0.5 centre, 1 end (of the free space)
    bool controlSize = false;
    bool forceExpand = false;
    bool stacked = true;  // true along the group's direction, false across it
};

struct AxisSlot {
    float position = 0;  // start edge of the child, measured from the group's start edge
    float size = 0;
};

std::vector<AxisSlot> ComputeAxis(const std::vector<AxisItem>& items, const AxisParams& params);
// The same into out (resized to the items), reusing its storage.
void ComputeAxis(const std::vector<AxisItem>& items, const AxisParams& params,
                 std::vector<AxisSlot>& out);

// The group's own min, preferred and flexible size on an axis.
AxisItem GroupSize(const std::vector<AxisItem>& items, const AxisParams& params);

}  // namespace kolvar::engine
