#pragma once
// A list of listeners called in the order they were added. Listeners may be added or removed
// while it runs (the change applies from the next call); an exception leaving a listener is
// caught and logged, and the next listener still runs.

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

#include "platform/base/Log.h"

namespace kolvar::engine {

template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Id = uint64_t;

    UiEvent() = default;
    // Listeners belong to whoever added them: a copied component starts with none.
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) {
        listeners_.clear();
        return *this;
    }

    Id AddListener(Listener listener) {
        listeners_.push_back({next_, std::move(listener)});
        return next_++;
    }
    void RemoveListener(Id id) {
        std::erase_if(listeners_, [id](const auto& e) { return e.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& [id, fn] : copy) {
            try {
                fn(args...);
            } catch (const std::exception& e) {
                base::Log::Error("UI listener failed: ", e.what());
            } catch (...) {
                base::Log::Error("UI listener failed");
            }
        }
    }

private:
    std::vector<std::pair<Id, Listener>> listeners_;
    Id next_ = 1;
};

}  // namespace kolvar::engine
