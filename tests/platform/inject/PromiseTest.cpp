/*
 * Checks how a promise settles and which handlers run, mainly through a table of cases. Each case
 * acts on a fresh promise, collects handler output as strings, and states the expected output,
 * final state and whether a double-settle warning is logged. One parameterized test runs the whole
 * table, so a new behaviour usually needs just a new entry. A separate test covers a handler that
 * destroys its own promise.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/inject/Promise.h"

namespace kolvar::inject {
namespace {

using Picture = Promise<int, std::string>;

struct Owner : base::Trackable {};

struct PromiseCase {
    const char* name;
    // Receives the promise, the output list and the owner; the owner comes as a unique_ptr
    // reference so a case can destroy it midway.
    std::function<void(Picture&, std::vector<std::string>&, std::unique_ptr<Owner>&)> act;
    std::vector<std::string> expected;
    PromiseState state;
    bool warned;
};

// Attaches a handler for each outcome, and returns the token of the resolve handler alone. On a
// promise that has already settled, the matching handler runs before this returns. With tag
// "first", resolving with 2 and "b" yields "first 2b".
PromiseToken Record(Picture& p, std::vector<std::string>& out, const std::string& tag) {
    p.OnFail([&out, tag](const std::string& m) { out.push_back(tag + " failed " + m); });
    return p.Then([&out, tag](int n, const std::string& s) {
        out.push_back(tag + " " + std::to_string(n) + s);
    });
}

// Built on the first call and kept, so the suite's range and the test body index the same list.
const std::vector<PromiseCase>& Cases() {
    static const std::vector<PromiseCase> cases = {
        {"resolve, then attach: runs inside the attaching call",
         [](Picture& p, auto& out, auto&) {
             p.Resolve(1, "a");
             Record(p, out, "late");
             out.push_back("after attach");
         },
         {"late 1a", "after attach"},
         PromiseState::Resolved,
         false},
        {"attach, then resolve: handlers in attach order, once",
         [](Picture& p, auto& out, auto&) {
             Record(p, out, "first");
             Record(p, out, "second");
             p.Resolve(2, "b");
         },
         {"first 2b", "second 2b"},
         PromiseState::Resolved,
         false},
        {"fail runs the fail handlers only, also those attached later",
         [](Picture& p, auto& out, auto&) {
             Record(p, out, "early");
             p.Fail("404");
             Record(p, out, "late");
         },
         {"early failed 404", "late failed 404"},
         PromiseState::Failed,
         false},
        {"a detached handler never runs",
         [](Picture& p, auto& out, auto&) {
             PromiseToken token = Record(p, out, "gone");
             Record(p, out, "kept");
             EXPECT_TRUE(p.Remove(token));
             // The second removal must say false: a token is spent once its handler is detached.
             EXPECT_FALSE(p.Remove(token));
             p.Resolve(3, "c");
         },
         {"kept 3c"},
         PromiseState::Resolved,
         false},
        {"a handler detaching a later one during the settle",
         [](Picture& p, auto& out, auto&) {
             // The first handler is attached before this token exists, so it reads the variable
             // when it runs, not when it is created. Being static, the variable needs no capture.
             static PromiseToken later = 0;
             p.Then([&p](int, const std::string&) { p.Remove(later); });
             later = Record(p, out, "later");
             // Handlers run in attach order, so the remover goes first and the other is dropped
             // before its turn; the expected output is therefore empty.
             p.Resolve(4, "d");
         },
         {},
         PromiseState::Resolved,
         false},
        {"RemoveAllListeners drops every waiting handler",
         [](Picture& p, auto& out, auto&) {
             Record(p, out, "a");
             p.RemoveAllListeners();
             p.Fail("x");
         },
         {},
         PromiseState::Failed,
         false},
        {"a second settle is ignored with a warning",
         [](Picture& p, auto& out, auto&) {
             Record(p, out, "h");
             p.Resolve(5, "e");
             // Neither this nor the next settle may change the state or the stored values: the
             // handler attached afterwards still gets 5 and "e".
             p.Fail("late");
             p.Resolve(6, "f");
             Record(p, out, "after");
         },
         {"h 5e", "after 5e"},
         PromiseState::Resolved,
         true},
        {"never settled: nothing runs, it stays pending",
         [](Picture& p, auto& out, auto&) {
             Record(p, out, "waiting");
             EXPECT_EQ(p.HandlerCount(), 2u);  // its resolve and fail handlers
         },
         {},
         PromiseState::Pending,
         false},
        {"a handler whose owner has gone is skipped",
         [](Picture& p, auto& out, auto& owner) {
             p.Then(base::MakeHandle(owner.get()),
                    [&out](int, const std::string&) { out.push_back("owned"); });
             Record(p, out, "free");
             // The owner goes between attaching and settling. Its handler is passed over while the
             // unowned one still runs.
             owner.reset();
             p.Resolve(7, "g");
         },
         {"free 7g"},
         PromiseState::Resolved,
         false},
        {"a throwing handler does not stop the next",
         [](Picture& p, auto& out, auto&) {
             p.Then([](int, const std::string&) { throw std::runtime_error("bad handler"); });
             Record(p, out, "next");
             p.Resolve(8, "h");
         },
         {"next 8h"},
         PromiseState::Resolved,
         false},
    };
    return cases;
}

class InjectPromise : public ::testing::TestWithParam<size_t> {};

TEST_P(InjectPromise, Settles) {
    const PromiseCase& c = Cases()[GetParam()];
    SCOPED_TRACE(c.name);
    base::LogCapture log;
    Picture promise;
    std::vector<std::string> out;
    auto owner = std::make_unique<Owner>();
    c.act(promise, out, owner);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(promise.State(), c.state);
    // Compared for equality, so the cases that expect no warning also fail if one appears.
    EXPECT_EQ(log.Contains(base::LogLevel::Warning, "settled twice"), c.warned);
}

INSTANTIATE_TEST_SUITE_P(Cases, InjectPromise, ::testing::Range<size_t>(0, Cases().size()));

// The promise is destroyed from inside its own settle loop. The running closure must outlive it,
// because the increment after the reset still reads a captured reference, and the loop must not go
// on to the second handler.
TEST(InjectPromiseLife, AHandlerMayDropTheLastReferenceToItsPromise) {
    auto promise = std::make_shared<Promise<>>();
    int ran = 0;
    promise->Then([&] {
        promise.reset();
        ++ran;
    });
    promise->Then([&] { ++ran; });
    promise->Resolve();
    EXPECT_EQ(ran, 1);  // the promise went away with its remaining handlers
}

}  // namespace
}  // namespace kolvar::inject
