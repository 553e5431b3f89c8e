#pragma once
// A minimal scene for the injection tests: objects in a tree carrying view components, with the
// engine's order of lifecycle calls (start in a later pass, destroy hooks inside Destroy).

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/inject/ViewNode.h"

namespace kolvar::inject::testing {

class FakeNode;

class FakeView : public IView {
public:
    INode* ViewNode() const override;
    bool ViewActiveInHierarchy() const override;

    FakeNode* node = nullptr;
    bool started = false;
};

class FakeNode : public INode {
public:
    explicit FakeNode(std::string nodeName = "node", FakeNode* parentNode = nullptr)
        : name(std::move(nodeName)), parent(parentNode) {}

    INode* ParentNode() const override { return parent; }
    void VisitViews(const std::function<void(IView&)>& visit) override {
        for (auto& view : views) visit(*view);
        for (auto& child : children) child->VisitViews(visit);
    }

    FakeNode& AddChild(std::string childName = "child") {
        children.push_back(std::make_unique<FakeNode>(std::move(childName), this));
        return *children.back();
    }
    template <typename V>
    V& AddView() {
        auto view = std::make_unique<V>();
        view->node = this;
        V& ref = *view;
        views.push_back(std::move(view));
        return ref;
    }
    bool ActiveInHierarchy() const { return active && (!parent || parent->ActiveInHierarchy()); }

    // The engine's start pass: every view not started yet, parents first. Views are collected
    // first, since a start may destroy or create objects.
    void StartPass() {
        std::vector<base::Handle<IView>> pending;
        VisitViews([&](IView& view) { pending.push_back(view.ViewHandle()); });
        for (const auto& handle : pending) {
            auto* view = static_cast<FakeView*>(handle.Get());
            if (!view || view->started) continue;
            view->started = true;
            ViewLifecycle::Started(*view);
        }
    }

    void SetActive(bool on) {
        if (active == on) return;
        active = on;
        NotifyActivity(on);
    }

    // Destroys a child object: the views' destroy hooks run inside this call, children first.
    void DestroyChild(FakeNode& child) {
        child.RunDestroyHooks();
        children.erase(std::remove_if(children.begin(), children.end(),
                                      [&](const auto& c) { return c.get() == &child; }),
                       children.end());
    }

    std::string name;
    FakeNode* parent = nullptr;
    bool active = true;
    std::vector<std::unique_ptr<FakeView>> views;
    std::vector<std::unique_ptr<FakeNode>> children;

private:
    void NotifyActivity(bool on) {
        for (auto& view : views) {
            if (view->started) on ? ViewLifecycle::Enabled(*view) : ViewLifecycle::Disabled(*view);
        }
        for (auto& child : children) {
            if (child->active) child->NotifyActivity(on);
        }
    }
    void RunDestroyHooks() {
        for (auto& child : children) child->RunDestroyHooks();
        // The mediator's removal still sees its view; handles end after it.
        for (auto& view : views) {
            ViewLifecycle::Destroyed(*view, view->ViewActiveInHierarchy());
            view->Invalidate();
        }
    }
};

inline INode* FakeView::ViewNode() const {
    return node;
}
inline bool FakeView::ViewActiveInHierarchy() const {
    return node && node->ActiveInHierarchy();
}

}  // namespace kolvar::inject::testing
