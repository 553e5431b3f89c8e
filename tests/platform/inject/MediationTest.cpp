#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/base/Log.h"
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
        context = std::make_unique<Context>(root, std::vector<ConfigureFn>{
            [](CommandBinder&, InjectionBinder&, MediationBinder& mediation) {
                mediation.Bind<ProfileView, ProfileViewMediator>();
            }});
    }
    void TearDown() override { context.reset(); }

    engine::LogCapture log;
    FakeNode root{"root"};
    std::unique_ptr<Context> context;
};

TEST_F(InjectMediation, RegistersAtStartSeeingFieldsSetAfterCreation) {
    FakeNode& screen = root.AddChild("screen");
    ProfileView& view = screen.AddView<ProfileView>();
    view.userName = "ayse";  // set right after creation, before the start pass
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
    journal.clear();
    root.DestroyChild(screen);
    EXPECT_EQ(journal, (std::vector<std::string>{"disabled", "remove mert"}));
    EXPECT_EQ(context->Mediation().MediatorCount(), 0u);
}

TEST_F(InjectMediation, DestroyedBeforeStartNeverGetsAMediator) {
    FakeNode& screen = root.AddChild("screen");
    screen.AddView<ProfileView>();
    root.DestroyChild(screen);
    root.StartPass();
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(context->Mediation().MediatorCount(), 0u);
}

TEST_F(InjectMediation, LaterActivityChangesReachTheMediator) {
    FakeNode& screen = root.AddChild("screen");
    ProfileView& view = screen.AddView<ProfileView>();
    view.userName = "x";
    screen.SetActive(false);
    root.StartPass();
    EXPECT_EQ(journal, (std::vector<std::string>{"register x"}));  // inactive: no OnEnabled yet
    screen.SetActive(true);
    screen.SetActive(false);
    root.DestroyChild(screen);  // inactive at destruction: no OnDisabled
    EXPECT_EQ(journal, (std::vector<std::string>{"register x", "enabled", "disabled", "remove x"}));
}

TEST_F(InjectMediation, UnboundViewTypeRegistersNothing) {
    FakeNode& screen = root.AddChild("screen");
    UnboundView& view = screen.AddView<UnboundView>();
    root.StartPass();
    EXPECT_EQ(view.ViewMediator(), nullptr);
    EXPECT_TRUE(view.ViewRegistered());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Debug, "no mediator bound for"));
}

}  // namespace
}  // namespace kolvar::inject
