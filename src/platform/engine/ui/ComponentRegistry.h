#pragma once
// Component types by name, for layouts: how to add one to an object and how to set each of its
// fields from a layout value. References name objects by path inside the layout being loaded; a
// field typed as a component takes that component of the named object.
//
//   ComponentRegistry::Global().Register<AlertView>("AlertView")
//       .Ref("Text", &AlertView::Text)                 // Handle<Text> or Text* member
//       .Member("Store", &AlertView::Store)            // plain value member
//       .Field<float>("alpha", [](AlertView& v, float a) { v.SetAlpha(a); });

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/base/Handle.h"
#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/LayoutFields.h"

namespace kolvar::engine {

// Resolves "A/B" paths of the layout being loaded ("" is its root).
class LayoutReferences {
public:
    virtual ~LayoutReferences() = default;
    virtual SceneObject* ObjectAt(std::string_view path) const = 0;
};

namespace detail {
template <typename T>
struct HandleTarget {
    using type = void;
};
template <typename T>
struct HandleTarget<base::Handle<T>> {
    using type = T;
};

template <typename U>
U* ResolveAs(SceneObject* o) {
    if (!o) return nullptr;
    if constexpr (std::is_same_v<U, SceneObject>) {
        return o;
    } else if constexpr (std::is_same_v<U, RectTransform>) {
        return &o->Rect();
    } else {
        for (size_t i = 0; i < o->ComponentCount(); ++i)
            if (U* u = dynamic_cast<U*>(o->ComponentAt(i))) return u;
        return nullptr;
    }
}
}  // namespace detail

class ComponentRegistry {
public:
    using Factory = std::function<Component*(SceneObject&)>;
    using Setter = std::function<bool(Component&, const nlohmann::json&, const LayoutReferences&,
                                      std::string&)>;

    struct Type {
        std::string name;
        std::type_index type = typeid(void);
        Factory factory;
        std::map<std::string, Setter, std::less<>> fields;
    };

    // The one registry the layout loader uses; the engine's own types are registered in it.
    static ComponentRegistry& Global();

    template <typename T>
    class Builder {
    public:
        explicit Builder(Type& type) : type_(type) {}

        // A value read with the layout field rules and handed to a setter.
        template <typename V, typename F>
        Builder& Field(const std::string& name, F setter) {
            type_.fields[name] = [setter](Component& c, const nlohmann::json& v,
                                          const LayoutReferences&, std::string& error) {
                V value{};
                if (!fields::Read(v, value, error)) return false;
                setter(static_cast<T&>(c), value);
                return true;
            };
            return *this;
        }
        // An enumeration by name.
        template <typename E, typename F>
        Builder& Enum(const std::string& name,
                      std::initializer_list<std::pair<const char*, E>> names, F setter) {
            std::vector<std::pair<const char*, E>> table(names);
            type_.fields[name] = [setter, table](Component& c, const nlohmann::json& v,
                                                 const LayoutReferences&, std::string& error) {
                if (v.is_string())
                    for (const auto& [n, e] : table)
                        if (v.get_ref<const std::string&>() == n) {
                            setter(static_cast<T&>(c), e);
                            return true;
                        }
                error = "expects one of";
                for (const auto& [n, e] : table) error += std::string(" ") + n;
                return false;
            };
            return *this;
        }
        // A value read by the type itself.
        template <typename F>
        Builder& Raw(const std::string& name, F reader) {
            type_.fields[name] = [reader](Component& c, const nlohmann::json& v,
                                          const LayoutReferences&, std::string& error) {
                return reader(static_cast<T&>(c), v, error);
            };
            return *this;
        }
        // A public data member of a plain value type.
        template <typename V>
        Builder& Member(const std::string& name, V T::*member) {
            return Field<V>(name, [member](T& t, const V& v) { t.*member = v; });
        }
        // A reference to an object, its rectangle or one of its components.
        template <typename U, typename F>
        Builder& RefTo(const std::string& name, F setter) {
            type_.fields[name] = [setter](Component& c, const nlohmann::json& v,
                                          const LayoutReferences& refs, std::string& error) {
                if (v.is_null()) {
                    setter(static_cast<T&>(c), static_cast<U*>(nullptr));
                    return true;
                }
                U* target = nullptr;
                if (!Resolve<U>(v, refs, target, error)) return false;
                setter(static_cast<T&>(c), target);
                return true;
            };
            return *this;
        }
        // A Handle<U> or U* data member set from a reference.
        template <typename M>
        Builder& Ref(const std::string& name, M T::*member) {
            if constexpr (std::is_pointer_v<M>) {
                using U = std::remove_pointer_t<M>;
                return RefTo<U>(name, [member](T& t, U* u) { t.*member = u; });
            } else {
                using U = typename detail::HandleTarget<M>::type;
                static_assert(!std::is_void_v<U>, "Ref needs a base::Handle<U> or U* member");
                return RefTo<U>(name, [member](T& t, U* u) { t.*member = MakeHandleOf(u); });
            }
        }
        // A list of references.
        template <typename U, typename F>
        Builder& RefList(const std::string& name, F setter) {
            type_.fields[name] = [setter](Component& c, const nlohmann::json& v,
                                          const LayoutReferences& refs, std::string& error) {
                if (!v.is_array()) return error = "expects a list of references", false;
                std::vector<U*> out;
                for (const auto& item : v) {
                    U* target = nullptr;
                    if (!Resolve<U>(item, refs, target, error)) return false;
                    out.push_back(target);
                }
                setter(static_cast<T&>(c), std::move(out));
                return true;
            };
            return *this;
        }

    private:
        template <typename U>
        static base::Handle<U> MakeHandleOf(U* u) {
            if (!u) return {};
            return u->template HandleOf<U>(u);
        }
        template <typename U>
        static bool Resolve(const nlohmann::json& v, const LayoutReferences& refs, U*& out,
                            std::string& error) {
            if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string() || v.size() != 1)
                return error = "expects a reference {\"ref\": \"path\"}", false;
            const std::string& path = v["ref"].get_ref<const std::string&>();
            SceneObject* o = refs.ObjectAt(path);
            if (!o)
                return error = "reference \"" + path + "\" names no element of the layout", false;
            out = detail::ResolveAs<U>(o);
            if (!out)
                return error = "reference \"" + path + "\" has no component of the needed type",
                       false;
            return true;
        }
        Type& type_;
    };

    // Registers (or re-registers) a type; T needs a default constructor.
    template <typename T>
    Builder<T> Register(const std::string& name) {
        Type& t = types_[name];
        t.name = name;
        t.type = typeid(T);
        t.factory = [](SceneObject& o) -> Component* { return o.Add<T>(); };
        return Builder<T>(t);
    }

    const Type* Find(std::string_view name) const;
    const Type* FindByType(std::type_index type) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Type, std::less<>> types_;
};

}  // namespace kolvar::engine
