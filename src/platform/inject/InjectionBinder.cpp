/*
 * Finds or makes the instance bound to a type. A binder looks in its own table first and then in
 * the table shared between contexts, and makes an instance when none is stored yet. An Injector
 * passes one Resolution through nested requests, which carries the chain of types being made and
 * the failure flag; given a ResolvedOnce, it also remembers what it found between uses.
 */
#include "platform/inject/InjectionBinder.h"

namespace kolvar::inject {

using base::Log;

std::shared_ptr<void> Injector::Resolve(std::type_index key) {
    if (!resolved_) return binder_.Resolve(key, resolution_);
    for (auto& [type, instance] : resolved_->found) {
        if (type != key) continue;
        // The remembered references are weak: they keep nothing alive, and an instance that has
        // gone is resolved again.
        if (auto alive = instance.lock()) return alive;
        instance = binder_.Resolve(key, resolution_);
        return instance.lock();
    }
    auto instance = binder_.Resolve(key, resolution_);
    // A missing binding may appear later, so only what was found is kept.
    if (instance && !resolution_.failed) resolved_->found.emplace_back(key, instance);
    return instance;
}

InjectionBinder::InjectionBinder(std::shared_ptr<detail::SharedScope> scope, bool root)
    : scope_(std::move(scope)), root_(root) {
    // Shared singletons are made through this pointer, see Resolve.
    if (root_) scope_->root = this;
}

InjectionBinder::~InjectionBinder() {
    if (scope_->root == this) scope_->root = nullptr;
}

bool InjectionBinder::HasBinding(std::type_index key) const {
    return own_.count(key) != 0 || scope_->bindings.count(key) != 0;
}

bool InjectionBinder::Add(std::type_index key, detail::MakeFn make, std::shared_ptr<void> value,
                          Sharing sharing) {
    auto& table = sharing == Sharing::Shared ? scope_->bindings : own_;
    // Only the chosen table is checked, so a type may be bound both here and in the shared table;
    // Resolve then prefers this context's own binding.
    if (table.count(key) != 0) {
        base::Log::Error("binding of ", TypeName(key),
                         sharing == Sharing::Shared ? " (shared)" : "", " refused: already bound");
        return false;
    }
    detail::Binding binding;
    binding.name = TypeName(key);
    binding.make = make;
    binding.instance = std::move(value);
    table.emplace(key, std::move(binding));
    return true;
}

std::shared_ptr<void> InjectionBinder::Resolve(std::type_index key, Resolution& resolution) {
    // After a cycle, the remaining requests of the same resolution give null without further
    // messages.
    if (resolution.failed) return nullptr;
    detail::Binding* binding = nullptr;
    InjectionBinder* maker = this;
    if (auto own = own_.find(key); own != own_.end()) {
        binding = &own->second;
    } else if (auto shared = scope_->bindings.find(key); shared != scope_->bindings.end()) {
        // With the root context gone, the asking binder makes the instance itself.
        binding = &shared->second;
        // A shared singleton gets the root context's injections, whoever asks first.
        if (scope_->root) maker = scope_->root;
    }
    if (!binding) {
        if (resolution.chain.empty()) {
            base::Log::Error("no injection binding for ", TypeName(key));
        } else {
            base::Log::Error("no injection binding for ", TypeName(key), " (needed by ",
                             TypeName(resolution.chain.back()), ")");
        }
        return nullptr;
    }
    // Checked before the cycle test, so a stored instance is returned even while its binding is
    // marked as resolving.
    if (binding->instance) return binding->instance;
    if (!binding->make) return nullptr;
    if (binding->resolving) {
        std::string chain;
        // The message starts where the cycle does: with A, B, C in the chain and C asking for B,
        // it reads "B -> C -> B". A type being made under another Resolution is not in this chain,
        // and only its name is printed.
        size_t first = 0;
        while (first < resolution.chain.size() && resolution.chain[first] != key) ++first;
        for (size_t i = first; i < resolution.chain.size(); ++i)
            chain += TypeName(resolution.chain[i]) + " -> ";
        chain += binding->name;
        base::Log::Error("injection cycle: ", chain);
        resolution.failed = true;
        return nullptr;
    }

    binding->resolving = true;
    resolution.chain.push_back(key);
    std::shared_ptr<void> made;
    Injector in(*maker, resolution);
    // Exceptions stop here, so the chain and the resolving mark are restored below; a mark left
    // set would report later requests as a cycle.
    try {
        made = binding->make(in, binding->instance);
    } catch (const std::exception& e) {
        base::Log::Error("making ", binding->name, " threw: ", e.what());
    } catch (...) {
        base::Log::Error("making ", binding->name, " threw");
    }
    resolution.chain.pop_back();
    binding->resolving = false;
    // Nothing of a failed attempt is kept, so the next request calls make again.
    if (!made) binding->instance.reset();
    return made;
}

}  // namespace kolvar::inject
