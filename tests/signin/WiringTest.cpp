#include <gtest/gtest.h>

#include "signin/ConfigLoaderService.h"
#include "signin/LoginService.h"
#include "signin/SigninPlatformConfig.h"
#include "tests/signin/SigninFixture.h"

namespace kolvar::signin::testing {
namespace {

// The program's own configure function with nothing set: sign-in still resolves, keeps its data
// in memory, and a configuration load fails cleanly instead of hanging.
TEST(SigninWiring, DefaultsResolveAndFailCleanly) {
    inject::Context::ResetRootForTests();
    SigninPlatformConfig::Storage.reset();
    SigninPlatformConfig::Http.reset();
    SigninPlatformConfig::Settings = std::make_shared<SigninSettings>();
    SigninPlatformConfig::Settings->ConfigURL = "http://127.0.0.1:1/config.json";
    RootNode root;
    {
        inject::Context context(root, {&SigninPlatformConfig::Configure, &LoginConfig::Configure,
                                       &ConfigLoaderConfig::Configure});
        auto login = context.Injection().Get<ILoginService>();
        auto config = context.Injection().Get<IConfigLoaderService>();
        ASSERT_TRUE(login && config);
        EXPECT_FALSE(login->HasLoginInfo());
        auto promise = config->Load();
        EXPECT_EQ(promise->State(), inject::PromiseState::Failed);
        EXPECT_EQ(promise->FailMessage(), "JSON parse error.");
    }
    base::MainThread::Drain();
    inject::Context::ResetRootForTests();
    SigninPlatformConfig::Storage.reset();
    SigninPlatformConfig::Http.reset();
}

}  // namespace
}  // namespace kolvar::signin::testing
