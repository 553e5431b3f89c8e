#pragma once
// Creates, finds, shows, hides and destroys the views of one context, always by type. A view is
// made from the layout named after its type and placed under the context's root canvas. Some
// types stay in front of all others (in a fixed order); locked types are only hidden when
// destroyed, so their one instance lives on.

#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/View.h"

namespace kolvar::framework {

class IViewManagerService {
public:
    virtual ~IViewManagerService() = default;

    virtual const std::string& BasePath() const = 0;
    virtual void SetBasePath(std::string path) = 0;
    virtual engine::RectTransform* GetRoot() const = 0;
    virtual void SetRoot(engine::RectTransform* canvas) = 0;

    virtual engine::View* Create(std::type_index type, std::string_view folder = {}) = 0;
    virtual bool Has(std::type_index type) const = 0;
    virtual engine::View* GetOnly(std::type_index type) const = 0;
    virtual engine::View* Get(std::type_index type, bool createIfNotExists,
                              std::string_view folder = {}) = 0;
    virtual bool Destroy(std::type_index type) = 0;
    virtual bool Destroy(engine::View& view) = 0;
    virtual void DestroyAll(const std::vector<std::type_index>& exceptionTypes = {}) = 0;
    virtual void DestroyAllExceptViews(const std::vector<const engine::View*>& exceptionViews) = 0;
    virtual void SetAlwaysOnTop(std::type_index type, bool status) = 0;
    virtual void Lock(std::type_index type) = 0;
    virtual void Unlock(std::type_index type) = 0;
    virtual bool Enable(std::type_index type) = 0;
    virtual bool Enable(engine::View& view) = 0;
    virtual bool Disable(std::type_index type) = 0;
    virtual bool Disable(engine::View& view) = 0;
    virtual void RemoveFromList(std::type_index type) = 0;
    virtual void RemoveFromList(engine::View& view) = 0;
    // The tracked instances of a type, oldest first.
    virtual std::vector<engine::View*> Instances(std::type_index type) const = 0;

    // Typed forms.
    template <typename T>
    T* Create(std::string_view folder = {}) {
        return static_cast<T*>(Create(typeid(T), folder));
    }
    template <typename T>
    bool Has() const {
        return Has(typeid(T));
    }
    template <typename T>
    T* GetOnly() const {
        return static_cast<T*>(GetOnly(typeid(T)));
    }
    template <typename T>
    T* Get(bool createIfNotExists = false, std::string_view folder = {}) {
        return static_cast<T*>(Get(typeid(T), createIfNotExists, folder));
    }
    template <typename T>
    bool Destroy() {
        return Destroy(std::type_index(typeid(T)));
    }
    template <typename T>
    void SetAlwaysOnTop(bool status) {
        SetAlwaysOnTop(typeid(T), status);
    }
    template <typename T>
    void Lock() {
        Lock(typeid(T));
    }
    template <typename T>
    void Unlock() {
        Unlock(typeid(T));
    }
    template <typename T>
    bool Enable() {
        return Enable(std::type_index(typeid(T)));
    }
    template <typename T>
    bool Disable() {
        return Disable(std::type_index(typeid(T)));
    }
    template <typename T>
    void RemoveFromList() {
        RemoveFromList(std::type_index(typeid(T)));
    }
};

}  // namespace kolvar::framework
