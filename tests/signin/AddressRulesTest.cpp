/*
 * Runs rows of sample addresses through three predicates: where a configuration may be downloaded
 * from, what can stand as a bare server host, and which hosts mean this machine. The checks share
 * no state and print the failing input, so a new rule needs only a new row.
 */
#include <gtest/gtest.h>

#include "signin/AddressRules.h"

namespace kolvar::signin {
namespace {

TEST(SigninAddressRules, ConfigurationAddresses) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://config.example.org/c.json", true},
        {"HTTPS://config.example.org/c.json?x=1", true},
        {"http://127.0.0.1:8080/config.json", true},
        {"http://127.9.9.9/config.json", true},
        {"http://localhost/config.json", true},
        {"http://[::1]:81/config.json", true},
        {"http://config.example.org/c.json", false},  // plain http off the machine
        {"http://10.0.0.1/config.json", false},
        {"http://user:pw@127.0.0.1/config.json", false},  // user part
        {"ftp://127.0.0.1/config.json", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"https:///nohost", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsAllowedConfigUrl(c.url), c.allowed) << c.url;
}

// A scheme, port, path or user part spoils a host, yet the colons of ::1 must not be read as a
// port.
TEST(SigninAddressRules, ServerHosts) {
    struct Case {
        const char* host;
        bool valid;
    } cases[] = {
        {"127.0.0.1", true},
        {"game.example.org", true},
        {"localhost", true},
        {"::1", true},
        {"a-b.c", true},
        {"", false},
        {"http://game.example.org", false},
        {"game.example.org:9933", false},
        {"game.example.org/path", false},
        {"user@game.example.org", false},
        {"-bad.example.org", false},
        {"bad..example", false},
        {"300.1.1.1", false},  // digits that are not an address
        {"game example", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidServerHost(c.host), c.valid) << c.host;
}

TEST(SigninAddressRules, LoopbackHosts) {
    EXPECT_TRUE(IsLoopbackHost("127.0.0.1"));
    EXPECT_TRUE(IsLoopbackHost("LOCALHOST"));
    EXPECT_TRUE(IsLoopbackHost("[::1]"));
    // One past the 127.x.x.x block, so a check of the first number alone must still be exact.
    EXPECT_FALSE(IsLoopbackHost("128.0.0.1"));
    EXPECT_FALSE(IsLoopbackHost("localhost.example.org"));
}

}  // namespace
}  // namespace kolvar::signin
