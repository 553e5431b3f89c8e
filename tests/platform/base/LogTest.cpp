/*
 * Checks that secrets are masked before a log line can be seen. Redact finds them in two ways: by
 * the key in front of a value, and by exact values registered beforehand. The capture test then
 * shows that lines sent through the logging calls get the same treatment.
 */
#include <gtest/gtest.h>

#include "platform/base/Log.h"

namespace kolvar::base {
namespace {

TEST(LogRedact, MasksSecretValuesInEveryForm) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A key needs a separator and a value: "tokens are fine" has no separator and "password=" has
    // no value, so both stay as they are.
    const Case cases[] = {
        {"login pass=1 password=hunter2 user=5", "login pass=1 password=*** user=5"},
        {R"({"token":"abc.def","name":"x"})", R"({"token":"***","name":"x"})"},
        {"fbToken: EAAB123, next", "fbToken: ***, next"},
        {"receipt='r-1' pin=4242&ok=1", "receipt='***' pin=***&ok=1"},
        {"userPassword = s3cret", "userPassword = ***"},
        {"spinning=3 tokens are fine", "spinning=3 tokens are fine"},
        {"password=", "password="},
    };
    for (const auto& c : cases) EXPECT_EQ(base::Log::Redact(c.in), c.out) << c.in;
}

TEST(LogRedact, FindsSecretWordsInsideKeysAndValuesInEscapedOrNestedForms) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Secret words count only as whole words of a key, split at underscores, digits or capitals:
    // PINCode is masked, but spinning is not, although it contains "pin". An unterminated quote
    // masks the rest of the line.
    const Case cases[] = {
        {"password_confirm=abc next=1", "password_confirm=*** next=1"},
        {"tokenValue: xyz", "tokenValue: ***"},
        {R"({"pin_code":"1234","PINCode":"5678"})", R"({"pin_code":"***","PINCode":"***"})"},
        {"password2=x", "password2=***"},
        {R"({"password":"a\"b c","user":"u"})", R"({"password":"***","user":"u"})"},
        {R"({"BoughtItem":"{\"StoreId\":\"gem1\",\"Receipt\":\"r-secret\"}"})",
         R"({"BoughtItem":"{\"StoreId\":\"gem1\",\"Receipt\":\"***\"}"})"},
        {"Authorization: Bearer abc.def next", "Authorization: *** next"},
        {"Cookie: sid=42; path=/", "Cookie: ***; path=/"},
        {R"(login_tarvelin={"user":"a","pass":"b"} saved)", "login_tarvelin=*** saved"},
        {"appleIdToken=eyJ.x.y deviceToken=d1 access_token=t",
         "appleIdToken=*** deviceToken=*** access_token=***"},
        {"hashtag=#x pass=1 spinning=3", "hashtag=#x pass=1 spinning=3"},
        {"password: 'unterminated and more", "password: '***"},
    };
    for (const auto& c : cases) EXPECT_EQ(base::Log::Redact(c.in), c.out) << c.in;
}

TEST(LogRedact, MasksRegisteredSecretValuesWhereverTheyAppear) {
    const std::string token = "EAAtoken-used-as-user-name-7781";
    base::Log::AddSecretValue(token);
    base::Log::AddSecretValue("abc");  // too short to register
    EXPECT_EQ(base::Log::Redact("login user=" + token + " zone=Kolvar"),
              "login user=*** zone=Kolvar");
    // Each occurrence is replaced on its own, so two in a row give six asterisks and not three.
    EXPECT_EQ(base::Log::Redact(token + token), "******");
    EXPECT_EQ(base::Log::Redact("abc"), "abc");
    // Registered values are shared by the whole process, so the token is taken out again before
    // other tests run.
    base::Log::ForgetSecretValue(token);
    EXPECT_EQ(base::Log::Redact("user=" + token), "user=" + token);
}

TEST(LogCaptureTest, SeesRedactedLinesOfEveryLevel) {
    base::LogCapture capture;
    // Key and value arrive as separate arguments, so the mask shows up only if the joined line is
    // redacted.
    base::Log::Debug("password=", "abc");
    base::Log::Error("failed ", 42);
    EXPECT_TRUE(capture.Contains(base::LogLevel::Debug, "password=***"));
    EXPECT_FALSE(capture.Contains("abc"));
    EXPECT_TRUE(capture.Contains(base::LogLevel::Error, "failed 42"));
    EXPECT_EQ(capture.Count(base::LogLevel::Error), 1u);
}

}  // namespace
}  // namespace kolvar::base
