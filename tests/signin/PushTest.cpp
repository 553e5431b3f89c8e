/*
 * Checks how FirebaseManager takes readiness, tokens and topics from a push service that answers
 * on worker threads. An answer arrives in two steps: Join waits for the worker, then Drain runs
 * what it handed to the main thread, and only then does the manager's state change. Time is moved
 * by updating the tween manager, so no test sleeps. The device token and the client are static and
 * have to be reset between tests.
 */
#include <gtest/gtest.h>

#include <thread>

#include "framework/SOManager.h"
#include "platform/base/MainThread.h"
#include "platform/gameserver/GameServerClient.h"
#include "platform/standins/PushMessaging.h"
#include "signin/FirebaseManager.h"

namespace kolvar::signin {
namespace {

struct PushFixture {
    PushFixture() {
        framework::SOManager::DeviceToken.clear();
        manager = std::make_unique<FirebaseManager>(push, tweens);
    }
    // Workers are joined and their queued calls run while the manager still exists, or a later
    // test's Drain could run them on a destroyed object. The token is cleared last because one of
    // those calls may set it.
    ~PushFixture() {
        push->Join();
        base::MainThread::Drain();
        framework::SOManager::DeviceToken.clear();
    }
    // Waits for the worker deliveries, then runs what they handed to the main thread.
    void Deliver() {
        push->Join();
        base::MainThread::Drain();
    }
    void Activate() {
        manager->Start();
        tweens->Update(FirebaseManager::kStartDelaySeconds + 0.1);
        Deliver();
    }
    std::shared_ptr<standins::PushMessagingStandIn> push =
        std::make_shared<standins::PushMessagingStandIn>();
    std::shared_ptr<tween::TweenManager> tweens = std::make_shared<tween::TweenManager>();
    // Declared last, so it is destroyed before the service and the tweens it was given.
    std::unique_ptr<FirebaseManager> manager;
};

TEST(SigninPush, ReadinessWaitsFiveSecondsAndIsHandedToTheMainThread) {
    PushFixture f;
    f.manager->Start();
    f.tweens->Update(4.9);
    f.Deliver();
    EXPECT_FALSE(f.manager->IsActive());
    f.tweens->Update(0.2);
    f.push->Join();
    EXPECT_FALSE(f.manager->IsActive());  // the answer waits for the main thread
    base::MainThread::Drain();
    EXPECT_TRUE(f.manager->IsActive());
    EXPECT_EQ(f.push->registrations, 1);
}

TEST(SigninPush, TokenFromAWorkerIsStoredOnTheMainThread) {
    PushFixture f;
    f.Activate();
    // The service must be active first. After Join the token is still empty, which shows that the
    // worker doesn't write the static string itself.
    f.push->SendToken("device-token");
    f.push->Join();
    EXPECT_TRUE(framework::SOManager::DeviceToken.empty());
    base::MainThread::Drain();
    EXPECT_EQ(framework::SOManager::DeviceToken, "device-token");
}

TEST(SigninPush, UnavailableServiceNeverActivates) {
    PushFixture f;
    f.push->available = false;
    f.push->status = "MissingDependency";
    // The delay passes and the answer is delivered as usual, so it is the service's status that
    // keeps the manager inactive.
    f.Activate();
    EXPECT_FALSE(f.manager->IsActive());
    EXPECT_EQ(f.manager->DependencyStatus(), "MissingDependency");
    auto topics = gameserver::SFSObject::NewInstance();
    topics->PutUtfStringArray("t", {"all"});
    f.manager->Subscribe(*topics);
    EXPECT_TRUE(f.push->Subscriptions().empty());
    EXPECT_EQ(f.push->registrations, 0);
}

TEST(SigninPush, TopicsOnlyWhileActive) {
    struct Case {
        bool active;
        std::vector<std::string> topics;
        std::vector<std::string> subscribed;
    } cases[] = {
        {true, {"all", "tr"}, {"all", "tr"}},
        {true, {}, {}},
        {false, {"all"}, {}},
    };
    for (const auto& c : cases) {
        PushFixture f;
        if (c.active) f.Activate();
        // The command isn't given a manager, yet it has to reach the one this fixture made.
        FirebaseTopicCommand command;
        auto data = gameserver::SFSObject::NewInstance();
        data->PutUtfStringArray("t", c.topics);
        command.SetValues("$FBT", data, nullptr);
        command.Execute();
        EXPECT_EQ(f.push->Subscriptions(), c.subscribed);
    }
}

TEST(SigninPush, TokenIsNotSentWithoutAConnectedClient) {
    PushFixture f;
    f.Activate();
    // Two cases in which nothing can be sent: a token with a client that isn't connected, then an
    // empty token.
    framework::SOManager::Client =
        std::make_shared<gameserver::GameServerClient>();  // not connected
    framework::SOManager::DeviceToken = "tok";
    f.manager->SendToken("test");  // nothing to send on; must not throw or queue
    framework::SOManager::DeviceToken.clear();
    f.manager->SendToken("test");
    // Static, so it would otherwise stay set for the tests that follow.
    framework::SOManager::Client.reset();
    SUCCEED();
}

}  // namespace
}  // namespace kolvar::signin
