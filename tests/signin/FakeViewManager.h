/*
 * Builds views on demand in its own scene and tracks one live view per type. A test first calls
 * Allow for a type, which stores a maker; Create and Get then run it through Make, and Destroy by
 * type takes the view out again. A type that was not allowed is still logged but yields null. Log
 * entries are a verb and the short type name, which Count matches exactly.
 */
#pragma once
// Records what screens ask of the view manager; makes real view objects only for the types a test
// lets it make.

#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/IViewManagerService.h"
#include "platform/engine/Scene.h"
#include "platform/inject/TypeName.h"

namespace kolvar::signin::testing {

class FakeViewManager : public framework::IViewManagerService {
public:
    const std::string& BasePath() const override { return base_; }
    void SetBasePath(std::string path) override { base_ = std::move(path); }
    engine::RectTransform* GetRoot() const override { return nullptr; }
    void SetRoot(engine::RectTransform*) override {}
    // Never reuses a live view: a second call for the same type makes another object, and live
    // then points to the newer one.
    engine::View* Create(std::type_index type, std::string_view = {}) override {
        log.push_back("create " + Name(type));
        return Make(type);
    }
    bool Has(std::type_index type) const override { return live.count(type) > 0; }
    engine::View* GetOnly(std::type_index type) const override {
        auto it = live.find(type);
        return it == live.end() ? nullptr : it->second;
    }
    engine::View* Get(std::type_index type, bool create, std::string_view = {}) override {
        // A live view is returned without a log entry, so the log shows only the lookups that
        // found nothing.
        if (auto* v = GetOnly(type)) return v;
        log.push_back(std::string(create ? "get+create " : "get ") + Name(type));
        return create ? Make(type) : nullptr;
    }
    bool Destroy(std::type_index type) override {
        // Logged before the lookup, so the count covers requests, including those for a type with
        // no live view.
        log.push_back("destroy " + Name(type));
        auto it = live.find(type);
        if (it == live.end()) return false;
        auto* object = it->second->Object();
        // The object pointer is taken before the erase invalidates the iterator, and the entry
        // goes before the object does, so a lookup made during the destruction finds nothing.
        live.erase(it);
        scene.Destroy(object);
        return true;
    }
    bool Destroy(engine::View&) override { return false; }
    void DestroyAll(const std::vector<std::type_index>& = {}) override {}
    void DestroyAllExceptViews(const std::vector<const engine::View*>&) override {}
    void SetAlwaysOnTop(std::type_index, bool) override {}
    void Lock(std::type_index) override {}
    void Unlock(std::type_index) override {}
    bool Enable(std::type_index) override { return false; }
    bool Enable(engine::View&) override { return false; }
    bool Disable(std::type_index) override { return false; }
    bool Disable(engine::View&) override { return false; }
    void RemoveFromList(std::type_index) override {}
    void RemoveFromList(engine::View&) override {}
    std::vector<engine::View*> Instances(std::type_index type) const override {
        auto* v = GetOnly(type);
        return v ? std::vector<engine::View*>{v} : std::vector<engine::View*>{};
    }

    template <typename V>
    void Allow() {
        // The maker captures this, so the fake must not be copied or moved once a type has been
        // allowed.
        makers[typeid(V)] = [this] {
            auto* object = scene.CreateObject(inject::TypeName(typeid(V)));
            return static_cast<engine::View*>(object->template Add<V>());
        };
    }
    // How often an entry appears in the log.
    int Count(const std::string& entry) const {
        int n = 0;
        for (const auto& e : log) n += e == entry;
        return n;
    }
    // Keeps what follows the last colon, so a::b::View is logged as View; a name without colons
    // stays whole.
    static std::string Name(std::type_index type) {
        std::string name = inject::TypeName(type);
        auto colon = name.rfind(':');
        return colon == std::string::npos ? name : name.substr(colon + 1);
    }

    engine::Scene scene;
    std::vector<std::string> log;
    std::map<std::type_index, engine::View*> live;
    std::map<std::type_index, std::function<engine::View*()>> makers;

private:
    engine::View* Make(std::type_index type) {
        auto it = makers.find(type);
        // Nothing is recorded in live here, so allowing the type later makes the next request
        // succeed.
        if (it == makers.end()) return nullptr;
        auto* view = it->second();
        live[type] = view;
        return view;
    }
    std::string base_;
};

}  // namespace kolvar::signin::testing
