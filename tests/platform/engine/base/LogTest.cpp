/*
 * Checks that the engine's log masks the values of secret keys, both when Redact is called
 * directly and in lines a LogCapture sees. The table covers plain, JSON, quoted and spaced forms,
 * plus text that must stay unchanged.
 */
#include "platform/engine/base/Log.h"

#include <gtest/gtest.h>

namespace kolvar::engine {
namespace {

TEST(LogRedact, MasksSecretValuesInEveryForm) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"login pass=1 password=hunter2 user=5", "login pass=1 password=*** user=5"},
        {R"({"token":"abc.def","name":"x"})", R"({"token":"***","name":"x"})"},
        {"fbToken: EAAB123, next", "fbToken: ***, next"},
        {"receipt='r-1' pin=4242&ok=1", "receipt='***' pin=***&ok=1"},
        {"userPassword = s3cret", "userPassword = ***"},
        {"spinning=3 tokens are fine", "spinning=3 tokens are fine"},
        {"password=", "password="},
    };
    for (const auto& c : cases) EXPECT_EQ(Log::Redact(c.in), c.out) << c.in;
}

TEST(LogCapture, SeesRedactedLinesOfEveryLevel) {
    LogCapture capture;
    // The value is passed apart from its key, so masking each argument alone would let "abc"
    // through.
    Log::Debug("password=", "abc");
    Log::Error("failed ", 42);
    EXPECT_TRUE(capture.Contains(LogLevel::Debug, "password=***"));
    EXPECT_FALSE(capture.Contains("abc"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "failed 42"));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace kolvar::engine
