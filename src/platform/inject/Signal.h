#pragma once
// Typed signals with 0 to 4 values. Every signal of the program is its own type:
//
//     class RoomJoinSignal : public Signal<RoomRef> {};
//
// Dispatch is synchronous: the listeners in the order added, then the one-shot listeners (each
// removed just before its call), then the command bindings of every context that binds this
// signal, in context creation order (the root context first). Both listener passes see the lists
// as they were when the dispatch began: a listener removed before its turn is skipped, one added
// meanwhile waits for the next dispatch. Removal during a dispatch only marks; the lists are
// compacted when the outermost dispatch ends, so dispatching allocates nothing.

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/base/Handle.h"

namespace kolvar::inject {

class CommandBinder;

using ListenerToken = std::uint64_t;  // 0 is never a token

// Copies a dispatch's values (a std::tuple<const Args&...>) so that a waiting sequence can go on
// after the dispatch returned; the result points at a tuple of the same type.
using CopyValuesFn = std::shared_ptr<const void> (*)(const void* values);

class SignalBase {
public:
    SignalBase() = default;
    virtual ~SignalBase();
    SignalBase(const SignalBase&) = delete;
    SignalBase& operator=(const SignalBase&) = delete;

    // False when the token names no listener (any more).
    bool RemoveListener(ListenerToken token);
    // Every listener, plain or one-shot, whose owner is `owner`.
    template <typename T>
    void RemoveAllListeners(const base::Handle<T>& owner) {
        RemoveOwned(owner.Cell().get());
    }
    template <typename T>
    requires std::is_base_of_v<base::Trackable, T>
    void RemoveAllListeners(T* owner) {
        if (owner) RemoveOwned(base::MakeHandle(owner).Cell().get());
    }

    // Live listeners (removed ones and those of dead owners not counted).
    size_t ListenerCount() const;
    size_t OnceListenerCount() const;

    // Command binders that run when this signal is dispatched (kept in context order).
    void AttachCommands(CommandBinder& binder);
    void DetachCommands(CommandBinder& binder);

protected:
    // Identity of an (owner, member) pair, so that re-adding it does nothing and it can be removed.
    struct MemberKey {
        const std::type_info* type = nullptr;
        unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const MemberKey& other) const {
            return type && other.type && *type == *other.type &&
                   std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
        }
    };
    template <typename M>
    static MemberKey KeyOf(M member) {
        static_assert(sizeof(M) <= sizeof(MemberKey::bytes), "member pointer too large");
        MemberKey key;
        key.type = &typeid(M);
        std::memcpy(key.bytes, &member, sizeof(M));
        return key;
    }

    struct Listener {
        virtual ~Listener() = default;
        ListenerToken token = 0;
        std::shared_ptr<const base::HandleCell> owner;  // null: not owned
        MemberKey member;
        bool removed = false;
    };

    // Skips and marks removed listeners whose owner has gone.
    bool Callable(Listener& listener) {
        if (listener.removed) return false;
        if (listener.owner && !listener.owner->alive) {
            MarkRemoved(listener);
            return false;
        }
        return true;
    }
    void MarkRemoved(Listener& listener);
    ListenerToken Add(std::unique_ptr<Listener> listener, bool once);
    ListenerToken FindMember(const base::HandleCell* owner, const MemberKey& member,
                             bool once) const;
    bool RemoveMember(const base::HandleCell* owner, const MemberKey& member);
    void RemoveOwned(const base::HandleCell* owner);
    void BeginDispatch() { ++depth_; }
    void EndDispatch();
    void RunCommands(const void* values, CopyValuesFn copy);
    static void ReportThrow(const std::type_info& signal, const char* what);

    std::vector<std::unique_ptr<Listener>> listeners_;
    std::vector<std::unique_ptr<Listener>> once_;

private:
    void Compact();

    std::vector<CommandBinder*> binders_;
    ListenerToken nextToken_ = 1;
    int depth_ = 0;
    bool dirty_ = false;
};

template <typename... Args>
class Signal : public SignalBase {
    static_assert(sizeof...(Args) <= 4, "a signal carries at most four values");

public:
    using Values = std::tuple<const Args&...>;
    using Callback = std::function<void(const Args&...)>;

    // A callable; it differs from every other only by its token.
    template <typename F>
    requires std::is_invocable_v<F&, const Args&...> ListenerToken AddListener(F&& callback) {
        return AddCallable(nullptr, std::forward<F>(callback), false);
    }
    template <typename F>
    requires std::is_invocable_v<F&, const Args&...> ListenerToken AddOnce(F&& callback) {
        return AddCallable(nullptr, std::forward<F>(callback), true);
    }

    // A member of an owner; dropped once the owner has gone. Adding a registered pair again
    // returns its token and adds nothing.
    template <typename T, typename M>
    requires std::is_member_function_pointer_v<M T::*> ListenerToken
    AddListener(const base::Handle<T>& owner, M T::*member) {
        return AddMember(owner, member, false);
    }
    template <typename T, typename M>
    requires std::is_member_function_pointer_v<M T::*> ListenerToken
    AddOnce(const base::Handle<T>& owner, M T::*member) {
        return AddMember(owner, member, true);
    }
    // The member may be declared in a base of the owner's class.
    template <typename O, typename T, typename M>
    requires(std::is_member_function_pointer_v<M T::*>&& std::is_base_of_v<T, O>&&
                 std::is_base_of_v<base::Trackable, O>) ListenerToken
        AddListener(O* owner, M T::*member) {
        return AddMember(base::Handle<T>(base::MakeHandle(owner)), member, false);
    }
    template <typename O, typename T, typename M>
    requires(std::is_member_function_pointer_v<M T::*>&& std::is_base_of_v<T, O>&&
                 std::is_base_of_v<base::Trackable, O>) ListenerToken
        AddOnce(O* owner, M T::*member) {
        return AddMember(base::Handle<T>(base::MakeHandle(owner)), member, true);
    }

    // A callable tied to an owner: skipped and dropped once the owner has gone.
    template <typename T, typename F>
    requires std::is_invocable_v<F&, const Args&...> ListenerToken
    AddListener(const base::Handle<T>& owner, F&& callback) {
        return AddCallable(owner.Cell(), std::forward<F>(callback), false);
    }
    template <typename T, typename F>
    requires std::is_invocable_v<F&, const Args&...> ListenerToken
    AddOnce(const base::Handle<T>& owner, F&& callback) {
        return AddCallable(owner.Cell(), std::forward<F>(callback), true);
    }

    using SignalBase::RemoveListener;
    template <typename T, typename M>
    requires std::is_member_function_pointer_v<M T::*>
    bool RemoveListener(const base::Handle<T>& owner, M T::*member) {
        return RemoveMember(owner.Cell().get(), KeyOf(member));
    }
    template <typename O, typename T, typename M>
    requires(std::is_member_function_pointer_v<M T::*>&& std::is_base_of_v<T, O>&&
                 std::is_base_of_v<base::Trackable, O>) bool RemoveListener(O* owner,
                                                                            M T::*member) {
        return owner && RemoveMember(base::MakeHandle(owner).Cell().get(), KeyOf(member));
    }

    void Dispatch(const Args&... args) {
        BeginDispatch();
        const size_t plain = listeners_.size();
        const size_t once = once_.size();
        for (size_t i = 0; i < plain; ++i) {
            Listener& listener = *listeners_[i];
            if (Callable(listener)) Invoke(listener, args...);
        }
        for (size_t i = 0; i < once; ++i) {
            Listener& listener = *once_[i];
            if (!Callable(listener)) continue;
            MarkRemoved(listener);
            Invoke(listener, args...);
        }
        const Values values(args...);
        RunCommands(&values, &CopyValues);
        EndDispatch();
    }

private:
    struct Typed : Listener {
        Callback call;
    };

    // Owns a copy of the values and a tuple of references into it (the type commands read).
    struct OwnedValues {
        explicit OwnedValues(const Values& values) : copy(values), refs(MakeRefs(copy)) {}
        static Values MakeRefs(const std::tuple<Args...>& from) {
            return std::apply([](const Args&... v) { return Values(v...); }, from);
        }
        std::tuple<Args...> copy;
        Values refs;
    };

    static std::shared_ptr<const void> CopyValues(const void* values) {
        auto owned = std::make_shared<OwnedValues>(*static_cast<const Values*>(values));
        return std::shared_ptr<const void>(owned, &owned->refs);
    }

    void Invoke(Listener& listener, const Args&... args) {
        try {
            static_cast<Typed&>(listener).call(args...);
        } catch (const std::exception& e) {
            ReportThrow(typeid(*this), e.what());
        } catch (...) {
            ReportThrow(typeid(*this), nullptr);
        }
    }

    template <typename F>
    ListenerToken AddCallable(std::shared_ptr<const base::HandleCell> owner, F&& callback,
                              bool once) {
        auto listener = std::make_unique<Typed>();
        listener->owner = std::move(owner);
        listener->call = std::forward<F>(callback);
        return Add(std::move(listener), once);
    }

    template <typename T, typename M>
    ListenerToken AddMember(const base::Handle<T>& owner, M T::*member, bool once) {
        if (!owner) return 0;
        MemberKey key = KeyOf(member);
        if (ListenerToken existing = FindMember(owner.Cell().get(), key, once)) return existing;
        auto listener = std::make_unique<Typed>();
        listener->owner = owner.Cell();
        listener->member = key;
        listener->call = [owner, member](const Args&... args) {
            if (T* target = owner.Get()) (target->*member)(args...);
        };
        return Add(std::move(listener), once);
    }
};

}  // namespace kolvar::inject
