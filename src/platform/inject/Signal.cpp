/*
 * Keeps the listener and binder lists steady while a dispatch walks them by index. Removal during
 * a dispatch only flags a listener or nulls a binder and sets dirty_; depth_ counts the dispatches
 * in progress, and the one that brings it back to zero has Compact drop the leftovers. Outside a
 * dispatch, removal changes the lists at once.
 */
#include "platform/inject/Signal.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/inject/CommandBinder.h"
#include "platform/inject/TypeName.h"

namespace kolvar::inject {

// Binders keep the signals they bind alive and detach before letting go, so none is left here.
SignalBase::~SignalBase() = default;

ListenerToken SignalBase::Add(std::unique_ptr<Listener> listener, bool once) {
    // One counter serves both lists, so a token names a single listener, whether plain or
    // one-shot.
    listener->token = nextToken_++;
    ListenerToken token = listener->token;
    (once ? once_ : listeners_).push_back(std::move(listener));
    return token;
}

ListenerToken SignalBase::FindMember(const base::HandleCell* owner, const MemberKey& member,
                                     bool once) const {
    // Only one list is searched, so the same member can be registered both plain and one-shot.
    for (const auto& listener : once ? once_ : listeners_) {
        if (!listener->removed && listener->owner.get() == owner && listener->member == member)
            return listener->token;
    }
    return 0;
}

// At depth zero this destroys the listener, so callers must not use the reference or keep
// iterating afterwards.
void SignalBase::MarkRemoved(Listener& listener) {
    listener.removed = true;
    dirty_ = true;
    if (depth_ == 0) Compact();
}

bool SignalBase::RemoveListener(ListenerToken token) {
    for (auto* list : {&listeners_, &once_}) {
        for (auto& listener : *list) {
            if (listener->token == token && !listener->removed) {
                MarkRemoved(*listener);
                return true;
            }
        }
    }
    return false;
}

bool SignalBase::RemoveMember(const base::HandleCell* owner, const MemberKey& member) {
    bool found = false;
    for (auto* list : {&listeners_, &once_}) {
        for (auto& listener : *list) {
            if (!listener->removed && listener->owner.get() == owner &&
                listener->member == member) {
                // Flagged here rather than through MarkRemoved, which could compact the list under
                // this loop.
                listener->removed = true;
                found = true;
            }
        }
    }
    if (found) {
        dirty_ = true;
        if (depth_ == 0) Compact();
    }
    return found;
}

void SignalBase::RemoveOwned(const base::HandleCell* owner) {
    // Listeners without an owner hold null, so a null argument would match and remove them all.
    if (!owner) return;
    for (auto* list : {&listeners_, &once_}) {
        for (auto& listener : *list) {
            if (!listener->removed && listener->owner.get() == owner) {
                listener->removed = true;
                dirty_ = true;
            }
        }
    }
    if (dirty_ && depth_ == 0) Compact();
}

size_t SignalBase::ListenerCount() const {
    // A listener whose owner died can stay listed until a dispatch meets it, hence the second
    // test.
    return std::count_if(listeners_.begin(), listeners_.end(), [](const auto& l) {
        return !l->removed && (!l->owner || l->owner->alive);
    });
}

size_t SignalBase::OnceListenerCount() const {
    return std::count_if(once_.begin(), once_.end(), [](const auto& l) {
        return !l->removed && (!l->owner || l->owner->alive);
    });
}

void SignalBase::Compact() {
    auto gone = [](const std::unique_ptr<Listener>& l) { return l->removed; };
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), gone), listeners_.end());
    once_.erase(std::remove_if(once_.begin(), once_.end(), gone), once_.end());
    binders_.erase(std::remove(binders_.begin(), binders_.end(), nullptr), binders_.end());
    dirty_ = false;
}

void SignalBase::EndDispatch() {
    // A dispatch from inside a listener raises depth_ from 1 to 2; its end returns to 1 and leaves
    // the lists alone for the outer one.
    if (--depth_ == 0 && dirty_) Compact();
}

void SignalBase::AttachCommands(CommandBinder& binder) {
    if (std::find(binders_.begin(), binders_.end(), &binder) != binders_.end()) return;
    // With orders 0 and 2 attached, a binder of order 1 goes before the 2; nulled slots are passed
    // over.
    auto at = std::find_if(binders_.begin(), binders_.end(), [&](CommandBinder* other) {
        return other && other->Order() > binder.Order();
    });
    binders_.insert(at, &binder);
}

void SignalBase::DetachCommands(CommandBinder& binder) {
    auto it = std::find(binders_.begin(), binders_.end(), &binder);
    if (it == binders_.end()) return;
    // Erasing now would shift later binders down and make a running RunCommands skip one.
    if (depth_ > 0) {
        *it = nullptr;
        dirty_ = true;
    } else {
        binders_.erase(it);
    }
}

void SignalBase::RunCommands(const void* values, CopyValuesFn copy) {
    // Binders attached during this dispatch are not run by it; a detached one is null.
    const size_t count = binders_.size();
    for (size_t i = 0; i < count && i < binders_.size(); ++i) {
        if (CommandBinder* binder = binders_[i]) binder->Run(*this, values, copy);
    }
}

void SignalBase::ReportThrow(const std::type_info& signal, const char* what) {
    if (what) {
        base::Log::Error("listener of ", TypeName(signal), " threw: ", what);
    } else {
        base::Log::Error("listener of ", TypeName(signal), " threw");
    }
}

}  // namespace kolvar::inject
