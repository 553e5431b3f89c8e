/*
 * Checks when a mediator is attached to a view, which hooks it hears and when it is removed. The
 * fixture builds a context on a root object and binds the view type to the mediator type; the
 * tests then create views below that root. Both classes write to one shared journal, so the
 * relative order of view and mediator hooks can be compared as a single list.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/View.h"
#include "platform/inject/Context.h"
#include "platform/inject/Mediator.h"

namespace kolvar::engine {
namespace {

using ::testing::ElementsAre;

// Global because the scene and the context create the writers and the tests hand them no log.
// Setup clears it, which also drops entries left from an earlier test's teardown.
std::vector<std::string> journal;

class PanelView : public Cloneable<PanelView, View> {
public:
    std::string title;

protected:
    void Start() override { journal.push_back("view start " + title); }
    void OnDisable() override { journal.push_back("view disable"); }
    void OnDestroy() override { journal.push_back("view destroy"); }
};

class PanelMediator : public inject::MediatorOf<PanelView> {
public:
    void OnRegister() override { journal.push_back("register " + View->title); }
    void OnEnabled() override { journal.push_back("enabled"); }
    void OnDisabled() override { journal.push_back("disabled"); }
    void OnRemove() override {
        // Handles a view pointer that is already null; the tests expect the title, so the view
        // must still be reachable during removal.
        journal.push_back("remove " + (View ? View->title : std::string("<gone>")));
    }
    void Update() override { journal.push_back("mediator update"); }
    void LateUpdate() override { journal.push_back("mediator late"); }
    void OnApplicationPause(bool paused) override {
        journal.push_back(paused ? "pause" : "resume");
    }
};

struct ViewMediation : ::testing::Test {
    Scene scene;
    FrameLoop loop{scene};
    SceneObject* root = nullptr;
    std::unique_ptr<inject::Context> context;

    void SetUp() override {
        journal.clear();
        // The reset is static, so it acts beyond this fixture; it runs before the context is built
        // and again after it is gone.
        inject::Context::ResetRootForTests();
        root = scene.CreateObject("Root");
        context = std::make_unique<inject::Context>(
            *root,
            std::vector<inject::ConfigureFn>{[](inject::CommandBinder&, inject::InjectionBinder&,
                                                inject::MediationBinder& mediation) {
                mediation.Bind<PanelView, PanelMediator>();
            }});
    }
    void TearDown() override {
        // A context refers to its object, so it goes first; it detaches its mediators from views.
        context.reset();
        inject::Context::ResetRootForTests();
    }
};

TEST_F(ViewMediation, MediatorFollowsTheViewFromStartToDestruction) {
    SceneObject* panel = scene.CreateObject("Panel", root);
    auto* view = panel->Add<PanelView>();
    // Set after the component was added, yet registration sees it, because registration happens
    // only in the next tick.
    view->title = "set after create";
    EXPECT_EQ(view->ViewMediator(), nullptr) << "registration waits for the start pass";
    loop.Tick(1.0 / 60);
    // Registration and enabling come before the view's own start, and the mediator already gets
    // both update calls in that same frame.
    EXPECT_THAT(journal,
                ElementsAre("register set after create", "enabled", "view start set after create",
                            "mediator update", "mediator late"));
    journal.clear();
    panel->SetActive(false);
    loop.Tick(1.0 / 60);
    scene.SetPaused(true);  // an inactive view's mediator hears nothing
    panel->SetActive(true);
    // Pausing again with the same value is still delivered, so the reactivated mediator records a
    // pause although the scene was paused already.
    scene.SetPaused(true);
    EXPECT_THAT(journal, ElementsAre("disabled", "view disable", "enabled", "pause"));
    journal.clear();
    scene.Destroy(panel);
    // The order differs from deactivation: here the view's disable hook comes before the
    // mediator's, whereas above the mediator was told first.
    EXPECT_THAT(journal,
                ElementsAre("view disable", "disabled", "remove set after create", "view destroy"))
        << "the mediator goes inside the destroy call, before the view's own destroy hook";
    EXPECT_EQ(context->Mediation().MediatorCount(), 0u);
}

TEST_F(ViewMediation, AViewDestroyedBeforeItsStartNeverGetsAMediator) {
    SceneObject* panel = scene.CreateObject("Panel", root);
    panel->Add<PanelView>();
    scene.Destroy(panel);
    loop.Tick(1.0 / 60);
    // The view gets its disable and destroy hooks although it never started, and the tick finds
    // nothing left to register.
    EXPECT_THAT(journal, ElementsAre("view disable", "view destroy"));
    EXPECT_EQ(context->Mediation().MediatorCount(), 0u);
}

TEST_F(ViewMediation, CopiesRegisterAtTheirOwnStartParentsFirst) {
    // Created inactive, so the tick below starts neither the row nor its child.
    SceneObject* tmpl = scene.CreateObject("Row", root, false);
    tmpl->Add<PanelView>()->title = "outer";
    scene.CreateObject("Inner", tmpl)->Add<PanelView>()->title = "inner";
    loop.Tick(1.0 / 60);
    EXPECT_TRUE(journal.empty()) << "an inactive template never registers";
    SceneObject* copy = scene.Copy(*tmpl, root);
    copy->SetActive(true);
    loop.Tick(1.0 / 60);
    // Only the first six entries are compared, as the mediators' update marks follow them. The
    // outer view completes registration and start before the inner one registers.
    EXPECT_THAT(std::vector<std::string>(journal.begin(), journal.begin() + 6),
                ElementsAre("register outer", "enabled", "view start outer", "register inner",
                            "enabled", "view start inner"));
    // Both belong to the copy; the template is still inactive and adds none.
    EXPECT_EQ(context->Mediation().MediatorCount(), 2u);
    journal.clear();
    scene.Destroy(copy);
    // Both views are disabled first; then each object, parent before child, loses its mediator and
    // gets its destroy hook.
    EXPECT_THAT(journal, ElementsAre("view disable", "view disable", "disabled", "remove outer",
                                     "view destroy", "disabled", "remove inner", "view destroy"));
}

}  // namespace
}  // namespace kolvar::engine
