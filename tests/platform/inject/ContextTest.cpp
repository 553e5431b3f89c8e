/*
 * Builds one or two contexts over fake scene nodes and checks which bindings they share, which
 * stay local, and in what order a context starts up. In the two-context fixture the first context
 * becomes the root and holds the shared bindings, and the second joins it and finds them there.
 * Commands, views and mediators write to one global journal, whose order the tests compare. The
 * later tests build their own contexts to follow the startup steps and the choice of context for a
 * view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/inject/Context.h"
#include "platform/inject/ContextStartedSignal.h"
#include "platform/inject/ContextView.h"
#include "platform/inject/Mediator.h"
#include "tests/platform/inject/FakeScene.h"

namespace kolvar::inject {
namespace {

using testing::FakeNode;
using testing::FakeView;

// Global because the contexts make the commands and mediators themselves; the tests that read it
// start from an empty one.
std::vector<std::string> journal;

// Has no behaviour, since the tests only compare which instance they get.
class IConfigService {
public:
    virtual ~IConfigService() = default;
};
class ConfigService : public IConfigService {};

// Owner tells which context's binding answered a request.
class IViewManager {
public:
    virtual ~IViewManager() = default;
    virtual std::string Owner() const = 0;
};
class MainViewManager : public IViewManager {
public:
    std::string Owner() const override { return "main"; }
};
class GameViewManager : public IViewManager {
public:
    std::string Owner() const override { return "game"; }
};

// A shared service made on first use from the game context: it still gets the root's injections.
class IScoreService {
public:
    virtual ~IScoreService() = default;
    std::shared_ptr<IViewManager> views;
};
class ScoreService : public IScoreService {
public:
    void Inject(Injector& in) { views = in.Get<IViewManager>(); }
};

class CloseChatSignal : public Signal<> {};  // this context only, in each context that binds it
class ShowAlertSignal : public Signal<std::string> {};  // shared

// Names its context through the injected view manager, so the journal shows where a signal was
// handled.
class CloseChatCommand : public Command {
public:
    void Inject(Injector& in) { views = in.Get<IViewManager>(); }
    void Execute() override { journal.push_back("close chat in " + views->Owner()); }
    std::shared_ptr<IViewManager> views;
};

// Given to the main context only; the game context reaches these bindings through the root.
void ConfigureShared(CommandBinder&, InjectionBinder& injection, MediationBinder&) {
    injection.BindSingleton<IConfigService, ConfigService>(Sharing::Shared);
    injection.BindSingleton<IScoreService, ScoreService>(Sharing::Shared);
    injection.BindSingleton<ShowAlertSignal>(Sharing::Shared);
}

class InjectTwoContexts : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        // Has to be built first: the context made while no other exists becomes the root, and the
        // tests expect that to be main.
        main = std::make_unique<Context>(
            mainRoot, std::vector<ConfigureFn>{
                          ConfigureShared, [](CommandBinder& commands, InjectionBinder& injection,
                                              MediationBinder&) {
                              injection.BindSingleton<IViewManager, MainViewManager>();
                              commands.Bind<CloseChatSignal, CloseChatCommand>();
                          }});
        game = std::make_unique<Context>(
            gameRoot, std::vector<ConfigureFn>{[](CommandBinder& commands,
                                                  InjectionBinder& injection, MediationBinder&) {
                // The same key as in main, but bound without sharing, so each context keeps its
                // own view manager.
                injection.BindSingleton<IViewManager, GameViewManager>();
                commands.Bind<CloseChatSignal, CloseChatCommand>();
            }});
    }
    // The joining context goes first, while the root whose shared bindings it uses still exists.
    void TearDown() override {
        game.reset();
        main.reset();
    }

    base::LogCapture log;
    // Declared before the contexts, so the nodes outlive them.
    FakeNode mainRoot{"Bootstrap"}, gameRoot{"KolvarBootstrap"};
    std::unique_ptr<Context> main, game;
};

TEST_F(InjectTwoContexts, SharedBindingsResolveToTheSameInstance) {
    EXPECT_TRUE(main->IsRoot());
    EXPECT_FALSE(game->IsRoot());
    // Asking from the game first shows that the instance does not depend on which context asks
    // first.
    auto fromGame = game->Injection().Get<IConfigService>();  // made by the joining context first
    ASSERT_NE(fromGame, nullptr);
    EXPECT_EQ(fromGame, main->Injection().Get<IConfigService>());
    EXPECT_EQ(game->Injection().Get<ShowAlertSignal>(), main->Injection().Get<ShowAlertSignal>());
    // The shared service's own injections come from the root, whoever asked first.
    EXPECT_EQ(game->Injection().Get<IScoreService>()->views, main->Injection().Get<IViewManager>());
}

TEST_F(InjectTwoContexts, LocalBindingShadowsInItsOwnContextOnly) {
    EXPECT_EQ(main->Injection().Get<IViewManager>()->Owner(), "main");
    EXPECT_EQ(game->Injection().Get<IViewManager>()->Owner(), "game");
    // Every context has a view object of its own, tied to the node it was built on.
    EXPECT_NE(main->Injection().Get<ContextView>(), game->Injection().Get<ContextView>());
    EXPECT_EQ(&game->Injection().Get<ContextView>()->Node(), &gameRoot);
    EXPECT_EQ(game->Injection().Get<ContextStartedSignal>() ==
                  main->Injection().Get<ContextStartedSignal>(),
              false);
}

TEST_F(InjectTwoContexts, PerContextSignalReachesNothingInTheOther) {
    auto mainSignal = main->Injection().Get<CloseChatSignal>();
    auto gameSignal = game->Injection().Get<CloseChatSignal>();
    ASSERT_NE(mainSignal, gameSignal);
    int mainListener = 0;
    mainSignal->AddListener([&] { ++mainListener; });
    // The game's command runs, while main's command and main's listener stay silent, though both
    // contexts bind the same signal type.
    gameSignal->Dispatch();
    EXPECT_EQ(journal, (std::vector<std::string>{"close chat in game"}));
    EXPECT_EQ(mainListener, 0);
    mainSignal->Dispatch();
    EXPECT_EQ(journal, (std::vector<std::string>{"close chat in game", "close chat in main"}));
}

TEST_F(InjectTwoContexts, BindingsAreRefusedTwiceAndQueriedByKey) {
    // The key is already bound as shared by main, so a second shared binding from the game is
    // refused and logged.
    EXPECT_FALSE((game->Injection().BindSingleton<IConfigService, ConfigService>(Sharing::Shared)));
    EXPECT_TRUE(log.Contains(base::LogLevel::Error, "IConfigService (shared) refused"));
    EXPECT_TRUE(game->Injection().HasBinding<IConfigService>());  // shared
    EXPECT_TRUE(game->Injection().HasBinding<IViewManager>());    // own
    // A pointer type is a different key from the class itself, so the IScoreService binding does
    // not answer it. Get then returns null and logs an error instead of throwing.
    EXPECT_FALSE(game->Injection().HasBinding<IScoreService*>());
    EXPECT_EQ(game->Injection().Get<IScoreService*>(), nullptr);
    EXPECT_TRUE(log.Contains(base::LogLevel::Error, "no injection binding for"));
}

TEST(InjectContext, RootIsRenewedOnceEveryContextHasGone) {
    FakeNode a("a"), b("b");
    {
        // Leaves scope before the second context is built. If it were still alive, the second
        // would join it, as the game joins main in the fixture.
        Context first(a, {});
        EXPECT_TRUE(first.IsRoot());
    }
    Context second(b, {});
    EXPECT_TRUE(second.IsRoot());
}

// Construction order: the started signal's once-binding, configure functions in order, existing
// views registered, then the started dispatch.
class StartView : public FakeView {
public:
    void Inject(Injector& in) override {
        journal.push_back("view injected");
        // Kept so that the test can dispatch the started signal again later.
        started = in.Get<ContextStartedSignal>();
    }
    std::shared_ptr<ContextStartedSignal> started;
};
class StartViewMediator : public MediatorOf<StartView> {
public:
    void OnRegister() override { journal.push_back("mediator registered"); }
};
class InitCommand : public Command {
public:
    void Inject(Injector& in) { view = in.Get<ContextView>(); }
    void Execute() override {
        // The cast holds because the contexts in these tests are built on FakeNode objects.
        journal.push_back(std::string("init on ") + static_cast<FakeNode&>(view->Node()).name);
    }
    std::shared_ptr<ContextView> view;
};

TEST(InjectContext, BuildsInStepsAndRunsTheStartedBindingOnce) {
    journal.clear();
    FakeNode root("Bootstrap");
    // The node owns the view, so this reference stays valid for the whole test.
    StartView& rootView = root.AddView<StartView>();
    root.AddChild("already there").AddView<StartView>();
    Context context(
        root,
        {[](CommandBinder& commands, InjectionBinder& injection, MediationBinder& mediation) {
             journal.push_back("configure 1");
             EXPECT_TRUE(injection.HasBinding<ContextStartedSignal>());
             // One command is on the started signal before the first configure function runs;
             // InitCommand is appended to it later.
             EXPECT_EQ(commands.CommandCount<ContextStartedSignal>(), 1u);
             mediation.Bind<StartView, StartViewMediator>();
         },
         [](CommandBinder& commands, InjectionBinder&, MediationBinder&) {
             journal.push_back("configure 2");
             // Must be Once, like the existing binding, since a different kind would be refused.
             EXPECT_TRUE((commands.Bind<ContextStartedSignal, InitCommand>(BindingKind::Once)));
         }});
    // Each view is injected and gets its mediator before the next view's turn, parent before
    // child. The init command comes last, so it can count on all existing views being registered.
    EXPECT_EQ(journal, (std::vector<std::string>{"configure 1", "configure 2", "view injected",
                                                 "mediator registered", "view injected",
                                                 "mediator registered", "init on Bootstrap"}));
    EXPECT_EQ(context.Mediation().MediatorCount(), 2u);
    // The engine's later start of those views registers nothing twice.
    root.StartPass();
    // The start pass reports both views again, yet the count stays at 2.
    EXPECT_EQ(context.Mediation().MediatorCount(), 2u);
    // Both commands were bound once: a second dispatch runs nothing.
    journal.clear();
    rootView.started->Dispatch();
    EXPECT_TRUE(journal.empty());
    // Both once-commands, the built-in one and InitCommand, are gone after the first dispatch.
    EXPECT_EQ(context.Commands().CommandCount<ContextStartedSignal>(), 0u);
}

// Two contexts over nested nodes, with a single view inside the inner one.
TEST(InjectContext, WaitsWhenToldAndMediatesOnlyItsOwnViews) {
    journal.clear();
    FakeNode root("outer");
    FakeNode& inner = root.AddChild("inner");
    inner.AddView<StartView>();
    auto mediate = [](CommandBinder&, InjectionBinder&, MediationBinder& mediation) {
        mediation.Bind<StartView, StartViewMediator>();
    };
    // Built but not started, so it has not yet looked for views when the nested context is made.
    Context outer(root, {mediate}, StartMode::WhenTold);
    Context nested(inner, {mediate});
    EXPECT_FALSE(outer.Started());
    // The nested context uses the default mode and starts at once, so it has already taken the
    // inner view.
    EXPECT_EQ(nested.Mediation().MediatorCount(), 1u);
    // The inner node lies below the outer root too, so this start could reach the view, but must
    // leave it to the nested context.
    outer.Start();
    EXPECT_TRUE(outer.Started());
    EXPECT_EQ(outer.Mediation().MediatorCount(),
              0u);  // the inner view belongs to the nearer context
}

}  // namespace
}  // namespace kolvar::inject
