#pragma once
// Objects whose life ended inside one of their own calls (a command releasing itself, a mediator
// whose view it destroyed) are freed at the next frame's drain, or with their owner.

#include <memory>
#include <vector>

namespace kolvar::inject {

class DeferredFree {
public:
    DeferredFree() = default;
    ~DeferredFree() = default;
    DeferredFree(const DeferredFree&) = delete;
    DeferredFree& operator=(const DeferredFree&) = delete;

    void Add(std::shared_ptr<void> object);
    void FreeNow() { pending_.clear(); }
    size_t Pending() const { return pending_.size(); }

private:
    std::vector<std::shared_ptr<void>> pending_;
    std::shared_ptr<DeferredFree*> self_ = std::make_shared<DeferredFree*>(this);
    bool posted_ = false;
};

}  // namespace kolvar::inject
