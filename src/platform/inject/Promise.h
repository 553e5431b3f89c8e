#pragma once
// A result that arrives later: resolved with values or failed with a message, once. Handlers run
// once each, in attach order; one attached to a settled promise runs at once, inside the attaching
// call. A handler attached with an owner is skipped once the owner has gone. There is no time-out:
// a promise may never settle, and callers keep their own watchdogs. Main thread only.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/base/Log.h"

namespace kolvar::inject {

enum class PromiseState { Pending, Resolved, Failed };

using PromiseToken = std::uint64_t;  // 0 is never a token

template <typename... T>
class Promise {
public:
    using ResolveHandler = std::function<void(const T&...)>;
    using FailHandler = std::function<void(const std::string&)>;

    Promise() = default;
    Promise(const Promise&) = delete;
    Promise& operator=(const Promise&) = delete;

    void Resolve(const T&... values) {
        if (!Settle(PromiseState::Resolved)) return;
        values_.emplace(values...);
        RunAll();
    }
    void Fail(std::string message) {
        if (!Settle(PromiseState::Failed)) return;
        message_ = std::move(message);
        RunAll();
    }

    PromiseToken Then(ResolveHandler handler) { return Attach(nullptr, std::move(handler), {}); }
    PromiseToken OnFail(FailHandler handler) { return Attach(nullptr, {}, std::move(handler)); }
    template <typename O>
    PromiseToken Then(const base::Handle<O>& owner, ResolveHandler handler) {
        return owner ? Attach(owner.Cell(), std::move(handler), {}) : 0;
    }
    template <typename O>
    PromiseToken OnFail(const base::Handle<O>& owner, FailHandler handler) {
        return owner ? Attach(owner.Cell(), {}, std::move(handler)) : 0;
    }

    // False when the token names no waiting handler.
    bool Remove(PromiseToken token) {
        for (auto& entry : handlers_) {
            if (entry->token == token && !entry->done) {
                entry->done = true;
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() {
        for (auto& entry : handlers_) entry->done = true;
    }

    PromiseState State() const { return state_; }
    bool IsPending() const { return state_ == PromiseState::Pending; }
    // The failure message; empty unless failed.
    const std::string& FailMessage() const { return message_; }
    // Handlers still waiting.
    size_t HandlerCount() const {
        size_t count = 0;
        for (const auto& entry : handlers_) count += entry->done ? 0 : 1;
        return count;
    }

private:
    struct Entry {
        PromiseToken token = 0;
        std::shared_ptr<const base::HandleCell> owner;
        ResolveHandler onResolve;
        FailHandler onFail;
        bool done = false;
    };

    bool Settle(PromiseState state) {
        if (state_ != PromiseState::Pending) {
            base::Log::Warning("a promise settled twice; the second result is ignored");
            return false;
        }
        state_ = state;
        return true;
    }

    PromiseToken Attach(std::shared_ptr<const base::HandleCell> owner, ResolveHandler onResolve,
                        FailHandler onFail) {
        auto entry = std::make_shared<Entry>();
        entry->token = nextToken_++;
        entry->owner = std::move(owner);
        entry->onResolve = std::move(onResolve);
        entry->onFail = std::move(onFail);
        PromiseToken token = entry->token;
        if (state_ == PromiseState::Pending) {
            handlers_.push_back(std::move(entry));
        } else {
            Run(*entry);
        }
        return token;
    }

    void RunAll() {
        // A handler may drop the last reference to this promise: work on a copy and stop touching
        // members once it has gone.
        std::weak_ptr<char> alive = life_;
        auto handlers = handlers_;
        for (auto& entry : handlers) {
            if (alive.expired()) return;
            Run(*entry);
        }
        if (!alive.expired()) handlers_.clear();
    }

    void Run(Entry& entry) {
        if (entry.done) return;
        entry.done = true;
        if (entry.owner && !entry.owner->alive) return;
        try {
            if (state_ == PromiseState::Resolved && entry.onResolve) {
                std::apply(entry.onResolve, *values_);
            } else if (state_ == PromiseState::Failed && entry.onFail) {
                entry.onFail(message_);
            }
        } catch (const std::exception& e) {
            base::Log::Error("a promise handler threw: ", e.what());
        } catch (...) {
            base::Log::Error("a promise handler threw");
        }
    }

    PromiseState state_ = PromiseState::Pending;
    std::optional<std::tuple<T...>> values_;
    std::string message_;
    std::vector<std::shared_ptr<Entry>> handlers_;
    PromiseToken nextToken_ = 1;
    std::shared_ptr<char> life_ = std::make_shared<char>(0);
};

}  // namespace kolvar::inject
