/*
 * Sweeps the scene tree for lazy elements and tells each one when its on-screen state changes. The
 * service puts one observer object under the context's root, and the mediator bound to that
 * object's view starts a new pass from Update whenever none is running. A pass collects the
 * elements first, then measures them one by one, suspending after each notification. What an
 * element was last told is kept in elements_ across passes, so an unchanged element hears nothing.
 */
#include "framework/LazyLoading.h"

#include <algorithm>
#include <vector>

#include "platform/engine/RoutineRunner.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/inject/Mediator.h"

namespace kolvar::framework {

namespace {
// Null when there is no context view or its node is not a SceneObject; callers then do nothing.
engine::SceneObject* RootOf(const std::shared_ptr<inject::ContextView>& view) {
    return view ? dynamic_cast<engine::SceneObject*>(&view->Node()) : nullptr;
}
}  // namespace

void LazyLoadingService::Init() {
    if (started_) return;
    engine::SceneObject* root = RootOf(contextView_);
    if (!root) return;
    // Set only once a root exists, so a call that came too early can be repeated and still
    // succeed.
    started_ = true;
    engine::SceneObject* object = root->GetScene().CreateObject(kObjectName, root);
    object->Add<LazyLoadingObserverView>();
}

void LazyLoadingObserverViewMediator::Update() {
    // The rest at the end belongs to the pass, so this test also holds back the next sweep while
    // it lasts.
    if (pass_.Running()) return;
    auto* view = View.Get();
    if (!view) return;
    pass_ = view->GetScene().Routines().Start(HandleOf<base::Trackable>(this), Pass());
}

engine::Routine LazyLoadingObserverViewMediator::Pass() {
    struct Row {
        // The pass suspends between rows, and a row may be destroyed meanwhile. The raw element
        // pointer may be used only after this cell has been found alive.
        std::shared_ptr<const base::HandleCell> life;
        ILazyUIElement* element;
        base::Handle<engine::SceneObject> object;
    };
    engine::SceneObject* root = RootOf(contextView_);
    if (!root) co_return;
    engine::Scene& scene = root->GetScene();

    // Forget rows destroyed since the last pass.
    std::erase_if(elements_, [](const auto& entry) {
        return !entry.second.life || !entry.second.life->alive;
    });

    std::vector<Row> rows;
    std::vector<engine::Component*> components;
    root->FindAllImplementing<engine::Component>(components);
    for (engine::Component* c : components) {
        // A component that is lazy itself wins over its mediator. A mediator is reached through
        // its view, and its own life cell is tracked, not the view's.
        if (auto* e = dynamic_cast<ILazyUIElement*>(c))
            rows.push_back({c->ComponentHandle().Cell(), e, base::MakeHandle(c->Object())});
        else if (auto* v = dynamic_cast<engine::View*>(c))
            if (auto* e2 = dynamic_cast<ILazyUIElement*>(v->ViewMediator())) {
                auto* mediator = v->ViewMediator();
                rows.push_back({mediator->HandleOf<inject::Mediator>(mediator).Cell(), e2,
                                base::MakeHandle(c->Object())});
            }
    }

    for (const Row& row : rows) {
        if (!row.life || !row.life->alive) continue;
        engine::SceneObject* object = row.object.Get();
        // Skipped without creating a State, so the element's first notification is still to come.
        if (!object || !object->Rect().HasScreenRect()) continue;
        const auto corners = object->Rect().WorldCorners();
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const auto& c : corners) {
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        // The edges count as inside: a row with maxY 0 is visible and one with maxY -1 is not. On
        // a screen 1080 wide, minX 1080 still counts and 1081 does not.
        const bool visible = maxY >= 0 && maxX >= 0 &&
                             minY <= static_cast<float>(scene.ScreenHeight()) &&
                             minX <= static_cast<float>(scene.ScreenWidth());
        // The cell's address identifies the element. The stored State shares the cell, so the
        // address cannot be reused while its entry exists.
        const void* key = row.life.get();
        auto it = elements_.find(key);
        bool notify = false;
        bool firstTime = false;
        if (it == elements_.end()) {
            State state;
            state.life = row.life;
            state.last = visible;
            (visible ? state.seenVisible : state.seenInvisible) = true;
            elements_.emplace(key, state);
            notify = true;
            firstTime = true;
        } else {
            // firstTime is tracked separately for each direction. A row found off screen, then
            // scrolled in, out and in again hears (false, true), (true, true), (false, false),
            // (true, false).
            bool& seen = visible ? it->second.seenVisible : it->second.seenInvisible;
            firstTime = !seen;
            seen = true;
            if (firstTime || visible != it->second.last) {
                it->second.last = visible;
                notify = true;
            }
        }
        if (notify) {
            row.element->OnLazyUIElement(visible, firstTime);
            // Only a notified row costs a frame; unchanged rows are passed over within the same
            // one.
            co_await engine::NextFrame{};
        }
    }
    co_await engine::WaitSeconds{kRestSeconds};
}

void LazyLoadingConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                  inject::MediationBinder& mediation) {
    injection.BindSingleton<ILazyLoadingService, LazyLoadingService>(inject::Sharing::Local);
    mediation.Bind<LazyLoadingObserverView, LazyLoadingObserverViewMediator>();
}

}  // namespace kolvar::framework
