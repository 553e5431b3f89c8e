#include <gtest/gtest.h>

#include "FrameworkFixture.h"

namespace kolvar::framework::testing {
namespace {

// A list row whose mediator does the lazy work, as the profile card's rows do.
class RowView : public engine::View {};
class RowViewMediator : public LoggingMediatorOf<RowView>, public ILazyUIElement {
public:
    void OnLazyUIElement(bool visible, bool firstTime) override {
        ++*calls;
        lastVisible = visible;
        lastFirst = firstTime;
    }
    static inline int* calls = nullptr;
    static inline bool lastVisible = false, lastFirst = false;
};

class LazyMediatorTest : public FrameworkFixture {};

TEST_F(LazyMediatorTest, MediatorsOfRowsAreToldToo) {
    engine::ComponentRegistry::Global().Register<RowView>("RowView");
    std::ofstream(Resources() / "Views" / "RowView.json")
        << R"({"root":{"name":"RowView","rect":{"sizeDelta":[100,40]},"components":[{"type":"RowView"}]}})";
    context->Mediation().Bind<RowView, RowViewMediator>();
    int calls = 0;
    RowViewMediator::calls = &calls;
    auto* row = views->Create<RowView>();
    ASSERT_TRUE(row);
    Get<ILazyLoadingService>()->Init();
    loop.AdvanceFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(RowViewMediator::lastVisible);
    EXPECT_TRUE(RowViewMediator::lastFirst);
    // A destroyed row is never called again, and the sweep goes on.
    views->Destroy(*row);
    loop.Advance(2.5);
    EXPECT_EQ(calls, 1);
    RowViewMediator::calls = nullptr;
}

}  // namespace
}  // namespace kolvar::framework::testing
