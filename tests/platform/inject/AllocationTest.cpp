// Dispatching to listeners allocates nothing, also while listeners come and go.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/inject/Signal.h"
#include "tests/platform/base/CountingNew.h"

namespace kolvar::inject {
namespace {

using base::testing::allocations;

class ScoreSignal : public Signal<int, std::string> {};

struct Owner : base::Trackable {
    void OnScore(const int& v, const std::string&) { sum += v; }
    int sum = 0;
};

TEST(InjectAllocation, DispatchToListenersAllocatesNothing) {
    ScoreSignal signal;
    Owner owner;
    int sum = 0;
    for (int i = 0; i < 4; ++i) signal.AddListener([&sum](int v, const std::string&) { sum += v; });
    signal.AddListener(&owner, &Owner::OnScore);
    ListenerToken removable = signal.AddListener([&](int, const std::string&) {});
    // A listener that removes one and dispatches again: removal marks, nesting reuses the lists.
    signal.AddListener([&](int v, const std::string& s) {
        if (v == 1) {
            signal.RemoveListener(removable);
            signal.Dispatch(2, s);
        }
    });
    const std::string text = "a value too long for the small-string buffer of std::string";

    signal.Dispatch(0, text);  // warm-up
    const long before = allocations.load();
    for (int i = 0; i < 100; ++i) signal.Dispatch(0, text);
    signal.Dispatch(1, text);
    EXPECT_EQ(allocations.load() - before, 0);
    signal.AddOnce([](int, const std::string&) {});
    const long afterAdd = allocations.load();
    signal.Dispatch(3, text);  // runs and drops the once-listener
    EXPECT_EQ(allocations.load() - afterAdd, 0);
    EXPECT_EQ(sum, 4 * (1 + 2 + 3));
    EXPECT_EQ(owner.sum, 6);
}

}  // namespace
}  // namespace kolvar::inject
