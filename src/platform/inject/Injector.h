#pragma once
// What a class sees while it is injected. An injectable class declares
//
//     void Inject(Injector& in) { rooms = in.Get<IRoomService>(); joined =
//     in.Get<RoomJoinSignal>(); }
//
// and may declare `void PostConstruct()`, called once every injection is in. Dependencies are
// resolved in the order of the Get calls, made on first use, recursively.

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace kolvar::inject {

class InjectionBinder;

// One top-level resolution: the keys being made right now (the chain reported on a cycle) and
// whether a cycle broke it (then nothing made on the way is kept).
struct Resolution {
    std::vector<std::type_index> chain;
    bool failed = false;
};

// What one command type's injections resolved to, so that its later instances skip the lookup.
// Held weakly: a binding that goes away is looked up again, never kept alive from here.
struct ResolvedOnce {
    std::vector<std::pair<std::type_index, std::weak_ptr<void>>> found;
};

class Injector {
public:
    Injector(InjectionBinder& binder, Resolution& resolution, ResolvedOnce* resolved = nullptr)
        : binder_(binder), resolution_(resolution), resolved_(resolved) {}

    // The instance bound to T (the context's own binding first, then the shared one); null with
    // an error log when T is bound nowhere or its making failed.
    template <typename T>
    std::shared_ptr<T> Get() {
        return std::static_pointer_cast<T>(Resolve(std::type_index(typeid(T))));
    }
    std::shared_ptr<void> Resolve(std::type_index key);

    // True once a cycle broke the resolution this injection belongs to.
    bool Failed() const { return resolution_.failed; }
    InjectionBinder& Binder() const { return binder_; }

private:
    InjectionBinder& binder_;
    Resolution& resolution_;
    ResolvedOnce* resolved_;
};

template <typename T>
concept HasInject = requires(T& object, Injector& in) {
    object.Inject(in);
};

template <typename T>
concept HasPostConstruct = requires(T& object) {
    object.PostConstruct();
};

}  // namespace kolvar::inject
