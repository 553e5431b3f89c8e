/*
 * Exercises object creation through a Context's injection binder: classes are bound in a configure
 * function, requested with Get, and the resulting graph and log are checked. Constructors, Inject
 * methods and PostConstruct hooks append to one shared journal, so a test can compare the exact
 * order of the steps. A three-class cycle has to fail as a whole, a service tree has to succeed,
 * and a throwing constructor has to turn into a null result. The log is captured because these
 * failures are reported there and not as exceptions to the caller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/inject/Context.h"
#include "tests/platform/inject/FakeScene.h"

namespace kolvar::inject {
namespace {

using testing::FakeNode;

std::vector<std::string> journal;

// A cycle: Alpha -> Beta -> Gamma -> Alpha.
class Gamma;
class Alpha {
public:
    Alpha() { ++made; }
    void Inject(Injector& in);
    std::shared_ptr<class Beta> beta;
    // Static, so the count survives the objects that a failed request throws away.
    static inline int made = 0;
};
class Beta {
public:
    void Inject(Injector& in);
    std::shared_ptr<Gamma> gamma;
};
class Gamma {
public:
    void Inject(Injector& in) { alpha = in.Get<Alpha>(); }
    void PostConstruct() { journal.push_back("gamma post"); }
    std::shared_ptr<Alpha> alpha;
};
// Defined out here because the class above knows Beta by name alone; by now Beta is complete.
void Alpha::Inject(Injector& in) {
    beta = in.Get<Beta>();
}
void Beta::Inject(Injector& in) {
    gamma = in.Get<Gamma>();
}

class InjectInjection : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    base::LogCapture log;
    FakeNode root{"root"};
};

TEST_F(InjectInjection, CycleIsReportedWithItsChainAndKeepsNoPartialObject) {
    Context context(root, {[](CommandBinder&, InjectionBinder& injection, MediationBinder&) {
                        injection.BindSingleton<Alpha>();
                        injection.BindSingleton<Beta>();
                        injection.BindSingleton<Gamma>();
                    }});
    Alpha::made = 0;
    EXPECT_EQ(context.Injection().Get<Alpha>(), nullptr);
    EXPECT_TRUE(log.Contains(base::LogLevel::Error,
                             "injection cycle: (anonymous namespace)::Alpha -> "
                             "(anonymous namespace)::Beta -> (anonymous namespace)::Gamma -> "
                             "(anonymous namespace)::Alpha"));
    EXPECT_TRUE(journal.empty()) << "no post-construction hook of a broken object";
    // Nothing was kept: asking for a member of the cycle tries again and fails again.
    EXPECT_EQ(context.Injection().Get<Gamma>(), nullptr);
    // One Alpha per attempt: the first Get starts at Alpha and makes one, the second goes Gamma,
    // Alpha, Beta and back to Gamma, making another. A count of 1 would mean the first broken
    // Alpha had been kept.
    EXPECT_EQ(Alpha::made, 2);
}

// Side effects of the constructor come first, then the injections in declaration order (each made
// on first use, recursively), then the hook.
class IModel {
public:
    virtual ~IModel() = default;
};
class Model : public IModel {
public:
    Model() { journal.push_back("model made"); }
};
class ReadySignal : public Signal<int> {};
class Registry {
public:
    Registry() { journal.push_back("registry made"); }
    void Inject(Injector& in) {
        // Noted before the signal is fetched, so the entry marks the start of this injection.
        journal.push_back("registry injected");
        ready = in.Get<ReadySignal>();
    }
    std::shared_ptr<ReadySignal> ready;
};
class IService {
public:
    virtual ~IService() = default;
};
class Service : public IService {
public:
    Service() {
        journal.push_back("service made");
        // Members are initialized before the constructor body, so model is still null here unless
        // something filled it earlier; the flag keeps that observation for the test.
        sawModelInConstructor = model != nullptr;
    }
    void Inject(Injector& in) {
        journal.push_back("service injected");
        model = in.Get<IModel>();
        registry = in.Get<Registry>();
        // Nothing binds std::string, so this request fails while the two before it succeed.
        missing = in.Get<std::string>();
    }
    void PostConstruct() {
        journal.push_back(std::string("service post, model ") + (model ? "in" : "missing"));
        // Relies on two levels of injection being finished: this object's registry and the
        // registry's own signal. A hook run any earlier would dereference null.
        registry->ready->Dispatch(-1);
    }
    std::shared_ptr<IModel> model;
    std::shared_ptr<Registry> registry;
    std::shared_ptr<std::string> missing;
    bool sawModelInConstructor = false;
};

TEST_F(InjectInjection, ConstructorFirstThenInjectionsInOrderThenTheHook) {
    Context context(root, {[](CommandBinder&, InjectionBinder& injection, MediationBinder&) {
                        injection.BindSingleton<IService, Service>();
                        injection.BindSingleton<Registry>(Sharing::Shared);
                        injection.BindSingleton<IModel, Model>();
                        injection.BindSingleton<ReadySignal>();
                    }});
    EXPECT_TRUE(journal.empty()) << "singletons are made on first use";
    // The listener has to be attached before the service is requested, because the service
    // dispatches from its hook while it is being made. Making the signal first adds nothing to the
    // journal.
    auto ready = context.Injection().Get<ReadySignal>();
    int seen = 0;
    ready->AddListener([&](int v) { seen = v; });
    auto service = std::static_pointer_cast<Service>(context.Injection().Get<IService>());
    ASSERT_NE(service, nullptr);
    // The model is made when Service::Inject asks for it, then the registry is both made and
    // injected before that Get returns. The service's own hook comes last, when its whole subtree
    // is ready.
    EXPECT_EQ(journal, (std::vector<std::string>{"service made", "service injected", "model made",
                                                 "registry made", "registry injected",
                                                 "service post, model in"}));
    EXPECT_FALSE(service->sawModelInConstructor);
    // The -1 differs from the starting 0, so it proves that the registry holds the same signal
    // instance as the test.
    EXPECT_EQ(seen, -1);
    // An unbound key is an error with null injected; the object is still made.
    EXPECT_EQ(service->missing, nullptr);
    EXPECT_TRUE(log.Contains(base::LogLevel::Error, "no injection binding for std::"));
    // Singletons: the same instance every time.
    EXPECT_EQ(context.Injection().Get<IService>(), service);
    EXPECT_EQ(context.Injection().Get<Registry>(), service->registry);
}

TEST_F(InjectInjection, ValuesAndThrowingConstructors) {
    struct Broken {
        Broken() { throw std::runtime_error("no disk"); }
    };
    Context context(root, {[](CommandBinder&, InjectionBinder& injection, MediationBinder&) {
                        injection.BindValue(std::make_shared<int>(42));
                        injection.BindSingleton<Broken>();
                    }});
    EXPECT_EQ(*context.Injection().Get<int>(), 42);
    // The exception stays inside Get, which answers null; its text must reach the error log.
    EXPECT_EQ(context.Injection().Get<Broken>(), nullptr);
    EXPECT_TRUE(log.Contains(base::LogLevel::Error, "no disk"));
}

}  // namespace
}  // namespace kolvar::inject
