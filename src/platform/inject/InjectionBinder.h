#pragma once
// Keys (types) bound to values or to lazy singletons, for one context. Shared bindings live in the
// table of the root context's scope, whoever makes them, and resolve to the very same instances in
// every context; a context's own bindings are invisible to the others and shadow the shared ones
// inside it.

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/inject/Injector.h"
#include "platform/inject/TypeName.h"

namespace kolvar::inject {

class Context;
class InjectionBinder;

enum class Sharing { Local, Shared };

namespace detail {

// Makes the object and injects it; on success stores it in `slot` before the post-construction
// hook runs (so the hook may reach its own key), and returns it.
using MakeFn = std::shared_ptr<void> (*)(Injector&, std::shared_ptr<void>& slot);

struct Binding {
    std::string name;
    std::shared_ptr<void> instance;
    MakeFn make = nullptr;  // null for values
    bool resolving = false;
};

// The bindings every context shares; it lives as long as some context uses it.
struct SharedScope {
    std::unordered_map<std::type_index, Binding> bindings;
    InjectionBinder* root = nullptr;  // whose injections shared singletons get
};

template <typename Key, typename Impl>
std::shared_ptr<void> MakeSingleton(Injector& in, std::shared_ptr<void>& slot) {
    auto object = std::make_shared<Impl>();
    if constexpr (HasInject<Impl>) object->Inject(in);
    if (in.Failed()) return nullptr;
    std::shared_ptr<Key> asKey = object;
    slot = std::static_pointer_cast<void>(asKey);
    if constexpr (HasPostConstruct<Impl>) {
        try {
            object->PostConstruct();
        } catch (const std::exception& e) {
            base::Log::Error("post-construction of ", TypeName(typeid(Impl)), " threw: ", e.what());
        } catch (...) {
            base::Log::Error("post-construction of ", TypeName(typeid(Impl)), " threw");
        }
    }
    return slot;
}

}  // namespace detail

class InjectionBinder {
public:
    InjectionBinder(std::shared_ptr<detail::SharedScope> scope, bool root);
    ~InjectionBinder();
    InjectionBinder(const InjectionBinder&) = delete;
    InjectionBinder& operator=(const InjectionBinder&) = delete;

    // Key to a singleton of Impl, made on first resolution. False (logged) when this context
    // already binds the key (Local) or the shared table already has it (Shared).
    template <typename Key, typename Impl = Key>
    bool BindSingleton(Sharing sharing = Sharing::Local) {
        static_assert(std::is_base_of_v<Key, Impl>, "the implementation must derive from its key");
        return Add(std::type_index(typeid(Key)), &detail::MakeSingleton<Key, Impl>, nullptr,
                   sharing);
    }

    // Key to an existing value.
    template <typename Key>
    bool BindValue(std::shared_ptr<Key> value, Sharing sharing = Sharing::Local) {
        return Add(std::type_index(typeid(Key)), nullptr,
                   std::static_pointer_cast<void>(std::move(value)), sharing);
    }

    // Own or shared.
    template <typename Key>
    bool HasBinding() const {
        return HasBinding(std::type_index(typeid(Key)));
    }
    bool HasBinding(std::type_index key) const;
    bool HasOwnBinding(std::type_index key) const { return own_.count(key) != 0; }

    // Resolves a key from outside any injection (tests, the context itself).
    template <typename Key>
    std::shared_ptr<Key> Get() {
        Resolution resolution;
        return std::static_pointer_cast<Key>(Resolve(std::type_index(typeid(Key)), resolution));
    }

    std::shared_ptr<void> Resolve(std::type_index key, Resolution& resolution);

    bool IsRoot() const { return root_; }

private:
    bool Add(std::type_index key, detail::MakeFn make, std::shared_ptr<void> value,
             Sharing sharing);

    std::shared_ptr<detail::SharedScope> scope_;
    std::unordered_map<std::type_index, detail::Binding> own_;
    bool root_;
};

}  // namespace kolvar::inject
