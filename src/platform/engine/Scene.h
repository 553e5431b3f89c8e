#pragma once
// The one scene: owns the root objects (in creation order) and runs the component lifecycle.
// Destruction is immediate: the disable hooks of the active subtree run, then its destroy hooks,
// both in pre-order; the object has left its parent before the hooks run. Memory of objects
// destroyed while the scene is iterating is released when the iteration ends, so destroying
// anything from any hook is safe.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/LayoutRebuilder.h"
#include "platform/engine/RoutineRunner.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace kolvar::engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new object, last child of parent (a root when null). Woken inside this call when it is
    // active in the hierarchy. Null when the parent is dying or the scene is being torn down.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr, bool active = true);
    // Immediate; a null or dying object is ignored.
    void Destroy(SceneObject* object);
    // Destroys one component (disable and destroy hooks), leaving the object.
    void Destroy(Component* component);
    // Copies the template's subtree with its components as the last child of parent, keeping the
    // template's names, active flags and local layout; references inside the subtree point at
    // the copies. The copies wake, as one, after the whole subtree exists.
    SceneObject* Copy(const SceneObject& source, SceneObject* parent);

    // The first active object of that name, pre-order over the roots.
    SceneObject* FindByName(std::string_view name) const;
    // "Root/Child/Grandchild" from the roots (inactive objects included).
    SceneObject* FindByPath(std::string_view path) const;
    size_t RootCount() const { return roots_.size(); }
    SceneObject* Root(size_t index) const {
        return index < roots_.size() ? roots_[index].get() : nullptr;
    }
    // Live objects in the scene.
    size_t ObjectCount() const { return objectCount_; }

    // While a WakeBatch lives, wake and enable hooks of new or re-activated objects wait; at its
    // end they run in pre-order. Layout loading and copying build whole trees this way so that
    // components wake with their children and references in place.
    class WakeBatch {
    public:
        explicit WakeBatch(Scene& scene);
        ~WakeBatch();
        WakeBatch(const WakeBatch&) = delete;
        WakeBatch& operator=(const WakeBatch&) = delete;

    private:
        Scene& scene_;
    };

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    RoutineRunner& Routines() { return routines_; }
    LayoutRebuilder& Layout() { return layout_; }
    Camera& MainCamera() { return camera_; }
    const Camera& MainCamera() const { return camera_; }

    // Screen size in pixels.
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    void SetScreenSize(int width, int height);

    // Application events.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }
    // Runs the quit hooks the first time only.
    void Quit();
    bool HasQuit() const { return quit_; }
    // Whether the back key (Escape) is held this frame; set by the input phase.
    void SetBackKeyHeld(bool held) { backKeyHeld_ = held; }
    bool BackKeyHeld() const { return backKeyHeld_; }

    // Passes of the frame, run by the frame loop.
    void RunStartPass();
    void RunUpdatePass();
    void RunLateUpdatePass();
    // Frees what was destroyed while an iteration scope lived; runs when the outermost scope ends
    // and does nothing inside one.
    void CollectGarbage();

    // Internal to the engine: state changes propagate through these.
    void RefreshActivity(SceneObject& object);
    void SyncComponent(Component& component);
    void NoteStructureChanged() { ++structureVersion_; }

    // While one lives, objects destroyed meanwhile keep their memory (their handles are dead)
    // until the outermost scope ends. The frame loop holds one around every phase.
    class IterationScope {
    public:
        explicit IterationScope(Scene& scene);
        ~IterationScope();
        IterationScope(const IterationScope&) = delete;
        IterationScope& operator=(const IterationScope&) = delete;

    private:
        Scene& scene_;
    };

private:
    friend class SceneObject;

    void QueueStart(Component& component);
    void RebuildOrder();
    void RebuildFrameList();
    void SyncSubtree(SceneObject& object);
    SceneObject* CopyTree(const SceneObject& source, SceneObject* parent, CopyMap& map,
                          std::vector<std::pair<const SceneObject*, SceneObject*>>& pairs);
    void Attach(std::unique_ptr<SceneObject> object, SceneObject* parent);
    std::unique_ptr<SceneObject> Detach(SceneObject& object);
    std::vector<std::unique_ptr<SceneObject>>& SiblingsOf(SceneObject& object);
    template <typename F>
    void CallHook(Component& component, const char* hook, F&& call);

    Time time_;
    RoutineRunner routines_;
    LayoutRebuilder layout_;
    Camera camera_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    size_t objectCount_ = 0;

    std::vector<base::Handle<Component>> pendingStart_;
    // Bumped by every change of the hierarchy or of which components update.
    uint64_t structureVersion_ = 1;
    std::vector<SceneObject*> order_;
    uint64_t orderVersion_ = 0;
    // Started, enabled components of active objects, hierarchy pre-order: the per-frame passes.
    std::vector<Component*> frameList_;
    uint64_t frameListVersion_ = 0;

    int iterationDepth_ = 0;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<base::Handle<SceneObject>> objectsWithEmptySlots_;
    std::unique_ptr<SceneObject> pendingCopyRoot_;

    int wakeBatchDepth_ = 0;
    std::vector<base::Handle<SceneObject>> batched_;
    // The objects whose activity changed, one list per nesting level of RefreshActivity (hooks may
    // show or hide objects again), kept so that showing and hiding allocates nothing once warm.
    std::deque<std::vector<SceneObject*>> activityChanged_;
    size_t activityDepth_ = 0;

    int screenWidth_ = 1080;
    int screenHeight_ = 1920;
    bool paused_ = false;
    bool quit_ = false;
    bool backKeyHeld_ = false;
    bool tearingDown_ = false;
};

}  // namespace kolvar::engine
