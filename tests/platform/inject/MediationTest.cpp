/*
 * Checks how mediators are paired with views as a scene starts, changes activity and is destroyed.
 * Views sit on fake nodes, StartPass triggers registration, and the mediator handlers write to a
 * shared journal whose exact order is compared. Most tests use a fixture with one context on the
 * root; the nested-context test builds its own scene to show which context serves a view.
 * MediatorCount is checked next to the journal, to show that mediators are released as well as
 * notified.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/inject/Context.h"
#include "platform/inject/Mediator.h"
#include "tests/platform/inject/FakeScene.h"

namespace kolvar::inject {
namespace {

using testing::FakeNode;
using testing::FakeView;

std::vector<std::string> journal;

class ProfileView : public FakeView {
public:
    std::string userName;
};

class ProfileViewMediator : public MediatorOf<ProfileView> {
public:
    void OnRegister() override { journal.push_back("register " + View->userName); }
    void OnEnabled() override { journal.push_back("enabled"); }
    void OnDisabled() override { journal.push_back("disabled"); }
    // Reading userName here checks a lifetime rule: the view's own fields must still be alive when
    // removal is reported, even if the view is being destroyed. If View were already cleared, the
    // journal would show the placeholder and the comparison would fail.
    void OnRemove() override {
        // The view is still reachable while its mediator goes.
        journal.push_back(std::string("remove ") + (View ? View->userName : "<gone>"));
    }
};

class UnboundView : public FakeView {};

class InjectMediation : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        context = std::make_unique<Context>(
            root, std::vector<ConfigureFn>{
                      [](CommandBinder&, InjectionBinder&, MediationBinder& mediation) {
                          mediation.Bind<ProfileView, ProfileViewMediator>();
                      }});
    }
    // The context is built on root, so it is released while root still exists.
    void TearDown() override { context.reset(); }

    base::LogCapture log;
    FakeNode root{"root"};
    std::unique_ptr<Context> context;
};

TEST_F(InjectMediation, RegistersAtStartSeeingFieldsSetAfterCreation) {
    FakeNode& screen = root.AddChild("screen");
    ProfileView& view = screen.AddView<ProfileView>();
    view.userName = "ayse";  // set right after creation, before the start pass
    // Creating the view gives it no mediator; that waits for the start pass, which leaves the
    // caller time to fill in fields that OnRegister reads.
    EXPECT_EQ(view.ViewMediator(), nullptr);
    root.StartPass();
    ASSERT_NE(view.ViewMediator(), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"register ayse", "enabled"}));
    EXPECT_EQ(context->Mediation().MediatorCount(), 1u);
}

TEST_F(InjectMediation, RemovalRunsInsideTheDestructionOfAnAncestor) {
    FakeNode& screen = root.AddChild("screen");
    FakeNode& row = screen.AddChild("row");
    ProfileView& view = row.AddView<ProfileView>();
    view.userName = "mert";
    root.StartPass();
    // Drops the register and enabled entries so the comparison below covers the destruction alone.
    journal.clear();
    // The view sits one level down, on row, so its removal has to come from tearing down the whole
    // subtree. An active view is disabled before it is removed.
    root.DestroyChild(screen);
    EXPECT_EQ(journal, (std::vector<std::string>{"disabled", "remove mert"}));
    EXPECT_EQ(context->Mediation().MediatorCount(), 0u);
}

TEST_F(InjectMediation, DestroyedBeforeStartNeverGetsAMediator) {
    FakeNode& screen = root.AddChild("screen");
    screen.AddView<ProfileView>();
    root.DestroyChild(screen);
    // A start pass after the destruction must not find a leftover entry for the view that has
    // gone.
    root.StartPass();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(context->Mediation().MediatorCount(), 0u);
}

TEST_F(InjectMediation, LaterActivityChangesReachTheMediator) {
    FakeNode& screen = root.AddChild("screen");
    ProfileView& view = screen.AddView<ProfileView>();
    view.userName = "x";
    // Deactivating the node before the start pass does not hold back registration, it only leaves
    // out the enabled call.
    screen.SetActive(false);
    root.StartPass();
    EXPECT_EQ(journal, (std::vector<std::string>{"register x"}));  // inactive: no OnEnabled yet
    screen.SetActive(true);
    screen.SetActive(false);
    root.DestroyChild(screen);  // inactive at destruction: no OnDisabled
    EXPECT_EQ(journal, (std::vector<std::string>{"register x", "enabled", "disabled", "remove x"}));
}

TEST_F(InjectMediation, ACopyOfARegisteredViewRegistersOnItsOwn) {
    FakeNode& screen = root.AddChild("screen");
    ProfileView& original = screen.AddView<ProfileView>();
    original.userName = "template";
    root.StartPass();
    // The copy takes over userName but must not take over the mediator link, or two views would
    // share one mediator and the first to go would remove it for both.
    ProfileView copy(original);
    EXPECT_FALSE(copy.ViewRegistered());
    EXPECT_EQ(copy.ViewMediator(), nullptr);
    // The copy is a local that no node owns, so the test supplies its node and drives its start
    // and destruction by hand.
    copy.node = &screen;
    ViewLifecycle::Started(copy);
    ASSERT_NE(copy.ViewMediator(), nullptr);
    EXPECT_NE(copy.ViewMediator(), original.ViewMediator());
    ViewLifecycle::Destroyed(copy, true);
    // The one left belongs to the original, which the copy's destruction must not touch.
    EXPECT_EQ(context->Mediation().MediatorCount(), 1u);
}

TEST_F(InjectMediation, UnboundViewTypeRegistersNothing) {
    FakeNode& screen = root.AddChild("screen");
    UnboundView& view = screen.AddView<UnboundView>();
    root.StartPass();
    EXPECT_EQ(view.ViewMediator(), nullptr);
    // Registered and mediated are separate states: a view counts as registered even when its type
    // has no mediator bound.
    EXPECT_TRUE(view.ViewRegistered());
    EXPECT_TRUE(log.Contains(base::LogLevel::Debug, "no mediator bound for"));
}

// The mediator's services are those of the context nearest to its view.
class IScreens {
public:
    virtual ~IScreens() = default;
    virtual std::string Name() const = 0;
};
// The name is a template argument, so two contexts can bind different implementations without any
// constructor arguments. Such a pointer argument must refer to an object with static storage,
// hence the named arrays below in place of string literals.
template <const char* N>
class Screens : public IScreens {
public:
    std::string Name() const override { return N; }
};
constexpr char outerName[] = "outer";
constexpr char innerName[] = "inner";

class LobbyView : public FakeView {};
class LobbyViewMediator : public MediatorOf<LobbyView> {
public:
    void Inject(Injector& in) { screens = in.Get<IScreens>(); }
    void OnRegister() override { journal.push_back("lobby in " + screens->Name()); }
    std::shared_ptr<IScreens> screens;
};

// One configure function per name. Both contexts bind the same view and mediator types, so the
// injected IScreens is what tells them apart.
template <const char* N>
void BindLobby(CommandBinder&, InjectionBinder& injection, MediationBinder& mediation) {
    injection.BindSingleton<IScreens, Screens<N>>();
    mediation.Bind<LobbyView, LobbyViewMediator>();
}

TEST(InjectMediationContexts, TheNearestContextMediatesAndALaterStartPicksUpStartedViews) {
    journal.clear();
    FakeNode outerRoot("outer");
    FakeNode& innerRoot = outerRoot.AddChild("inner");
    outerRoot.AddChild("screen").AddView<LobbyView>();
    innerRoot.AddView<LobbyView>();  // on the inner context's own object
    // With WhenTold the context does nothing for its views until Start is called, which lets the
    // test place the start pass before it.
    Context outer(outerRoot, {&BindLobby<outerName>}, StartMode::WhenTold);
    outerRoot.StartPass();  // started before its context: waits for the context's start
    EXPECT_TRUE(journal.empty());
    // This context starts on construction and picks up the view on its own root, which had already
    // been through a start pass. The view on the outer screen is left alone.
    Context inner(innerRoot, {&BindLobby<innerName>});
    EXPECT_EQ(journal, (std::vector<std::string>{"lobby in inner"}));
    // Starting the outer context picks up the screen's view and must skip the inner one, which
    // lies below its root too but already belongs to the nearer context.
    outer.Start();
    EXPECT_EQ(journal, (std::vector<std::string>{"lobby in inner", "lobby in outer"}));
    FakeNode& row = innerRoot.AddChild("row");
    row.AddView<LobbyView>();
    outerRoot.StartPass();
    EXPECT_EQ(journal.back(), "lobby in inner");
    // Two for the inner context, its root's view and the row's; one for the outer, the screen's
    // view.
    EXPECT_EQ(inner.Mediation().MediatorCount(), 2u);
    EXPECT_EQ(outer.Mediation().MediatorCount(), 1u);
}

// A mediator that destroys its own view from its registration (a dialog with nothing to show).
FakeNode* selfDestroyParent = nullptr;
class DialogView : public FakeView {};
class DialogViewMediator : public MediatorOf<DialogView> {
public:
    // The view is destroyed while its mediator is still on the call stack. OnRemove therefore runs
    // nested inside DestroyChild, and the mediator object must stay alive until this handler
    // returns.
    void OnRegister() override {
        FakeNode* node = static_cast<FakeNode*>(View->ViewNode());
        selfDestroyParent->DestroyChild(*node);
        journal.push_back("registered and closed");  // still running inside the mediator
    }
    void OnEnabled() override { journal.push_back("enabled"); }
    void OnRemove() override { journal.push_back("removed"); }
};

// The journal shows removed before registered and closed because of that nesting. No enabled entry
// may follow, since the view is gone by the time registration returns.
TEST_F(InjectMediation, AMediatorMayDestroyItsViewFromItsOwnHandler) {
    // Bound after the fixture's context was made; a binding added late still applies to views that
    // start afterwards.
    context->Mediation().Bind<DialogView, DialogViewMediator>();
    selfDestroyParent = &root;
    // Has to be a direct child of root, because the handler asks root itself to destroy the node.
    root.AddChild("dialog").AddView<DialogView>();
    root.StartPass();
    EXPECT_EQ(journal, (std::vector<std::string>{"removed", "registered and closed"}));
    EXPECT_EQ(context->Mediation().MediatorCount(), 0u);
    selfDestroyParent = nullptr;
}

}  // namespace
}  // namespace kolvar::inject
