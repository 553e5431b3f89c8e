#include "platform/inject/DeferredFree.h"

#include "platform/base/MainThread.h"

namespace kolvar::inject {

void DeferredFree::Add(std::shared_ptr<void> object) {
    pending_.push_back(std::move(object));
    if (posted_) return;
    posted_ = true;
    // Holds only a weak reference: an owner gone before the drain has freed everything itself.
    base::MainThread::Post([weak = std::weak_ptr<DeferredFree*>(self_)] {
        if (auto self = weak.lock()) {
            DeferredFree& owner = **self;
            owner.posted_ = false;
            auto freeing = std::move(owner.pending_);
            owner.pending_.clear();
        }
    });
}

}  // namespace kolvar::inject
