/*
 * Turns layout resources into object trees in a scene. Load reads the bytes, FromText parses them
 * and Instantiate builds the tree; LoadView and Check are thin layers over Load. Instantiate makes
 * two passes: the first creates objects and components and records the objects by path, the second
 * sets the fields, whose setters can look up objects through PathMap. Read, parse and build
 * failures are logged where they arise and passed up as null, so the outer methods do not log them
 * again.
 */
#include "platform/engine/ui/LayoutLoader.h"

#include <unordered_map>

#include "platform/base/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/ResourceNames.h"

namespace kolvar::engine {
namespace {

// Answers reference lookups from the paths gathered in the first pass. The root is found under its
// own path, the empty string, and an unknown path gives null.
class PathMap final : public LayoutReferences {
public:
    SceneObject* ObjectAt(std::string_view path) const override {
        auto it = map.find(std::string(path));
        return it == map.end() ? nullptr : it->second;
    }
    std::unordered_map<std::string, SceneObject*> map;
};

// Work left for the second pass. The components list runs parallel to element->components, and
// element points into the document, which must outlive this entry.
struct Pending {
    const LayoutNode* element;
    SceneObject* object;
    std::vector<Component*> components;
};

void ApplyRect(const LayoutRectSpec& r, RectTransform& t) {
    // SetAnchors takes both corners, so when a layout gives just one, the other keeps its current
    // value.
    if (r.anchorMin || r.anchorMax) {
        Vector2 mn = r.anchorMin ? Vector2{(*r.anchorMin)[0], (*r.anchorMin)[1]} : t.AnchorMin();
        Vector2 mx = r.anchorMax ? Vector2{(*r.anchorMax)[0], (*r.anchorMax)[1]} : t.AnchorMax();
        t.SetAnchors(mn, mx);
    }
    if (r.pivot) t.SetPivot({(*r.pivot)[0], (*r.pivot)[1]});
    if (r.sizeDelta) t.SetSizeDelta({(*r.sizeDelta)[0], (*r.sizeDelta)[1]});
    if (r.anchoredPosition)
        t.SetAnchoredPosition({(*r.anchoredPosition)[0], (*r.anchoredPosition)[1]});
    if (r.scale) t.SetLocalScale(Vector3{(*r.scale)[0], (*r.scale)[1], 1});
    if (r.rotation) t.SetLocalRotation(*r.rotation);
}

}  // namespace

LayoutLoader::LayoutLoader(Scene& scene, const ResourceLocator* locator,
                           ComponentRegistry* registry)
    : scene_(scene), locator_(locator), registry_(registry) {}

// Kept out of line because LoadViewComponent is a template in the header, where Scene is only
// declared.
void LayoutLoader::DestroyObject(SceneObject* o) {
    scene_.Destroy(o);
}

SceneObject* LayoutLoader::Instantiate(const LayoutDocument& doc, SceneObject* parent,
                                       std::string* errorOut) {
    std::string error;
    SceneObject* root = nullptr;
    {
        // The batch has to span both passes and the destruction of a failed tree, since components
        // wake when it closes.
        Scene::WakeBatch batch(scene_);
        PathMap paths;
        std::vector<Pending> pending;
        pending.reserve(doc.elementCount);
        ComponentRegistry& registry = Registry();
        // Returns false so that callers can report a fault and stop in one statement.
        auto fail = [&](const LayoutNode& e, const std::string& what) {
            error = doc.resource + ": " + (e.path.empty() ? "<root>" : e.path) + ": " + what;
            return false;
        };
        // Objects and components first, so references may point anywhere in the tree.
        std::function<bool(const LayoutNode&, SceneObject*)> build = [&](const LayoutNode& e,
                                                                         SceneObject* under) {
            SceneObject* o = scene_.CreateObject(e.name, under, e.active);
            if (!o) return fail(e, "cannot create the object");
            // The outermost call creates the first object, so this is the root of the new tree and
            // the one to destroy if anything later fails.
            if (!root) root = o;
            if (!e.tag.empty()) o->SetTag(e.tag);
            ApplyRect(e.rect, o->Rect());
            // If two elements share a path, emplace keeps the first, and references resolve to
            // that one.
            paths.map.emplace(e.path, o);
            Pending p{&e, o, {}};
            for (const LayoutComponentSpec& c : e.components) {
                const ComponentRegistry::Type* type = registry.Find(c.type);
                if (!type) return fail(e, "unknown component type \"" + c.type + "\"");
                Component* made = type->factory(*o);
                if (!made) return fail(e, "cannot add component \"" + c.type + "\"");
                p.components.push_back(made);
            }
            // An element is queued only once all its components exist, so index k matches in both
            // lists later. Parents are queued before their children.
            pending.push_back(std::move(p));
            for (const LayoutNode& child : e.children)
                if (!build(child, o)) return false;
            return true;
        };
        bool ok = build(doc.root, parent);
        // Then the fields.
        for (size_t i = 0; ok && i < pending.size(); ++i) {
            const Pending& p = pending[i];
            for (size_t k = 0; ok && k < p.components.size(); ++k) {
                const LayoutComponentSpec& lc = p.element->components[k];
                // The same lookup succeeded in the first pass, so the type is not tested for null
                // again.
                const ComponentRegistry::Type* type = registry.Find(lc.type);
                for (auto it = lc.fields.begin(); ok && it != lc.fields.end(); ++it) {
                    auto f = type->fields.find(it.key());
                    if (f == type->fields.end()) {
                        ok = fail(*p.element, lc.type + ": unknown field \"" + it.key() + "\"");
                        break;
                    }
                    std::string why;
                    if (!f->second(*p.components[k], it.value(), paths, why))
                        ok = fail(*p.element, lc.type + "." + it.key() + ": " + why);
                }
            }
        }
        if (!ok && root) {
            scene_.Destroy(root);
            root = nullptr;
        }
    }
    // A null root means that one of the passes failed, and error then holds the message from fail.
    if (!root) {
        base::Log::Error("Layouts: ", error);
        if (errorOut) *errorOut = error;
    }
    return root;
}

SceneObject* LayoutLoader::FromText(std::string_view text, std::string_view resource,
                                    SceneObject* parent, std::string* errorOut) {
    LayoutReadResult read = ReadLayout(text, resource);
    if (!read.document) {
        base::Log::Error("Layouts: ", read.error);
        if (errorOut) *errorOut = read.error;
        return nullptr;
    }
    return Instantiate(*read.document, parent, errorOut);
}

SceneObject* LayoutLoader::Load(std::string_view resourceName, SceneObject* parent,
                                std::string* errorOut) {
    static constexpr std::string_view kJson[] = {".json"};
    auto bytes = Locator().ReadBytes(resourceName, kJson, kMaxLayoutBytes);
    if (!bytes) {
        std::string e = std::string(resourceName) + ": layout not found";
        base::Log::Error("Layouts: ", e);
        if (errorOut) *errorOut = e;
        return nullptr;
    }
    // This is a view of the bytes, not a copy, so they have to stay alive until FromText returns.
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return FromText(text, resourceName, parent, errorOut);
}

SceneObject* LayoutLoader::LoadView(std::string_view type, std::string_view folder,
                                    std::string_view basePath, SceneObject* parent,
                                    std::string* errorOut) {
    auto name = ViewResourceName(folder, basePath, type);
    if (!name) {
        if (errorOut) *errorOut = "refused view name";
        return nullptr;
    }
    SceneObject* o = Load(*name, parent, errorOut);
    // The new name replaces the one given in the layout, and only after the tree has been built
    // and its wake batch closed.
    if (o) o->SetName(std::string(type));
    return o;
}

// A check is a full load without a parent, so it covers component types and field values as well
// as the JSON. The tree is destroyed only after its wake batch has closed.
bool LayoutLoader::Check(std::string_view resourceName, std::string* error) {
    SceneObject* o = Load(resourceName, nullptr, error);
    if (!o) return false;
    scene_.Destroy(o);
    return true;
}

}  // namespace kolvar::engine
