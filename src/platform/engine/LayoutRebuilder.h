#pragma once
// Dirty layouts, rebuilt in the layout pass at the end of the frame or at once on ForceRebuild.
// A rectangle rebuilt in a pass is not queued again by the changes its own controllers make in
// that pass, so layouts that set their children's sizes settle in one pass.

#include <cstdint>
#include <vector>

#include "platform/base/Handle.h"

namespace kolvar::engine {

class RectTransform;

class LayoutRebuilder {
public:
    LayoutRebuilder() = default;
    LayoutRebuilder(const LayoutRebuilder&) = delete;
    LayoutRebuilder& operator=(const LayoutRebuilder&) = delete;

    void MarkDirty(RectTransform& rect);
    // Rebuilds rect's layout and that of everything below it now.
    void ForceRebuild(RectTransform& rect);
    // Rebuilds every dirty layout, parents first.
    void RunPass();
    size_t DirtyCount() const { return dirty_.size(); }
    bool IsDirty(const RectTransform& rect) const;
    // Passes run so far (tests and benchmarks watch this).
    uint64_t PassesRun() const { return passes_; }

private:
    void RebuildOne(RectTransform& rect);

    std::vector<base::Handle<RectTransform>> dirty_;
    std::vector<base::Handle<RectTransform>> working_;
    std::vector<base::Handle<RectTransform>> subtreeScratch_;
    std::vector<const void*> rebuiltThisPass_;
    bool inPass_ = false;
    uint64_t passes_ = 0;
};

}  // namespace kolvar::engine
