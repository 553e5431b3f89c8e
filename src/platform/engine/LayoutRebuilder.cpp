#include "platform/engine/LayoutRebuilder.h"

#include <algorithm>
#include <exception>
#include <typeinfo>

#include "platform/base/Log.h"
#include "platform/engine/ILayoutController.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::engine {

namespace {

bool HasController(const SceneObject& o) {
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        Component* c = o.ComponentAt(i);
        if (c && !c->IsDestroying() && dynamic_cast<ILayoutController*>(c)) return true;
    }
    return false;
}

constexpr int kMaxRounds = 8;

}  // namespace

void LayoutRebuilder::MarkDirty(RectTransform& rect) {
    if (rect.layoutQueued_) return;
    // Changes made by a rectangle's own controllers during its rebuild do not queue it again.
    if (inPass_ && rect.rebuiltInPass_ == passes_) return;
    if (!HasController(rect.Object())) return;
    rect.layoutQueued_ = true;
    dirty_.push_back(rect.RectHandle());
}

bool LayoutRebuilder::IsDirty(const RectTransform& rect) const {
    return rect.layoutQueued_;
}

void LayoutRebuilder::RebuildOne(RectTransform& rect) {
    SceneObject& o = rect.Object();
    // A controller may destroy its own object (a list dropping rows): stop touching it then.
    base::Handle<SceneObject> alive = o.ObjectHandle();
    for (size_t i = 0; alive && !o.IsDestroying() && i < o.ComponentCount(); ++i) {
        Component* c = o.ComponentAt(i);
        if (!c || c->IsDestroying() || !c->IsActiveAndEnabled()) continue;
        auto* controller = dynamic_cast<ILayoutController*>(c);
        if (!controller) continue;
        try {
            controller->RebuildLayout();
        } catch (const std::exception& e) {
            base::Log::Error("Layout of ", o.Name(), " failed: ", e.what());
        } catch (...) {
            base::Log::Error("Layout of ", o.Name(), " failed");
        }
    }
}

void LayoutRebuilder::RunPass() {
    if (dirty_.empty() || inPass_) return;
    ++passes_;
    inPass_ = true;
    for (int round = 0; round < kMaxRounds && !dirty_.empty(); ++round) {
        working_.swap(dirty_);
        // Parents first: a parent's layout sets the sizes its children lay out in.
        std::sort(working_.begin(), working_.end(), [](const auto& a, const auto& b) {
            int da = a ? a->Object().Depth() : -1;
            int db = b ? b->Object().Depth() : -1;
            return da < db;
        });
        for (size_t i = 0; i < working_.size(); ++i) {
            RectTransform* rect = working_[i].Get();
            if (!rect) continue;
            rect->layoutQueued_ = false;
            if (rect->rebuiltInPass_ == passes_ || rect->Object().IsDestroying()) continue;
            rect->rebuiltInPass_ = passes_;
            RebuildOne(*rect);
        }
        working_.clear();
    }
    if (!dirty_.empty()) {
        base::Log::Warning("Layout did not settle; ", dirty_.size(), " left for the next frame");
    }
    inPass_ = false;
}

void LayoutRebuilder::ForceRebuild(RectTransform& rect) {
    if (rect.Object().IsDestroying()) return;
    bool outer = !inPass_;
    if (outer) {
        ++passes_;
        inPass_ = true;
    }
    // The subtree is taken first: controllers may add or destroy children while it rebuilds.
    // Its storage is kept for the next call (a list measuring its rows does this every frame);
    // a nested call finds it taken and uses its own.
    std::vector<base::Handle<RectTransform>> subtree;
    subtree.swap(subtreeScratch_);
    subtree.clear();
    auto collect = [&](auto& self, SceneObject& o) -> void {
        subtree.push_back(o.Rect().RectHandle());
        for (size_t i = 0; i < o.ChildCount(); ++i) {
            SceneObject* child = o.Child(i);
            if (child && !child->IsDestroying()) self(self, *child);
        }
    };
    collect(collect, rect.Object());
    for (const auto& handle : subtree) {
        RectTransform* r = handle.Get();
        if (!r || r->Object().IsDestroying()) continue;
        r->rebuiltInPass_ = passes_;
        r->layoutQueued_ = false;  // its queued entry, if any, is skipped as done
        RebuildOne(*r);
    }
    subtree.clear();
    if (subtree.capacity() > subtreeScratch_.capacity()) subtree.swap(subtreeScratch_);
    if (outer) inPass_ = false;
}

}  // namespace kolvar::engine
