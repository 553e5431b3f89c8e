#pragma once
// Original → copy, for every object, rectangle and component of a copied subtree. Components use
// it in RemapReferences to point their handles at the copies; references leading outside the
// copied subtree stay as they are.

#include <unordered_map>

#include "platform/base/Handle.h"

namespace kolvar::engine {

class CopyMap {
public:
    void Add(base::Trackable& original, base::Trackable& copy) {
        map_[original.HandleOf<base::Trackable>(&original).Cell().get()] = &copy;
    }

    template <typename T>
    base::Handle<T> Remap(const base::Handle<T>& handle) const {
        if (!handle.Cell()) return handle;
        auto it = map_.find(handle.Cell().get());
        if (it == map_.end()) return handle;
        T* copy = dynamic_cast<T*>(it->second);
        return copy ? copy->HandleOf(copy) : handle;
    }

    template <typename T>
    T* Remap(T* pointer) const {
        if (!pointer) return nullptr;
        const base::Trackable* tracked = dynamic_cast<const base::Trackable*>(pointer);
        if (!tracked) return pointer;
        auto it = map_.find(tracked->HandleOf<const base::Trackable>(tracked).Cell().get());
        if (it == map_.end()) return pointer;
        T* copy = dynamic_cast<T*>(it->second);
        return copy ? copy : pointer;
    }

    template <typename T>
    void RemapInPlace(base::Handle<T>& handle) const {
        handle = Remap(handle);
    }
    template <typename T>
    void RemapInPlace(T*& pointer) const {
        pointer = Remap(pointer);
    }

    size_t Size() const { return map_.size(); }

private:
    std::unordered_map<const base::HandleCell*, base::Trackable*> map_;
};

}  // namespace kolvar::engine
