/*
 * Drives the configuration loader with a fetch that the tests answer by hand, and checks the
 * address it requests, which answers become a stored record and how the promise ends. A Fixture
 * hands settings and fetch to the service; LoadAndAnswer starts a load, attaches both promise
 * handlers and then releases the answer. A download stays pending until a test answers it, so the
 * request can be inspected first.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "signin/ConfigLoaderService.h"

namespace kolvar::signin {
namespace {

// Answers downloads by hand; records what was requested.
class ManualFetch : public IHttpFetch {
public:
    // The callback is stored, not called, which leaves the load unfinished until Answer runs.
    void Get(const std::string& url, double timeoutSeconds,
             std::function<void(const HttpFetchResult&)> done) override {
        urls.push_back(url);
        timeouts.push_back(timeoutSeconds);
        pending.push_back(std::move(done));
    }
    // Serves the oldest request first. The callback leaves the queue before it runs, so a Get made
    // from inside it is simply queued behind the others. At least one request must be pending,
    // because front() on an empty vector is undefined.
    void Answer(HttpFetchResult result) {
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(result);
    }
    std::vector<std::string> urls;
    std::vector<double> timeouts;
    std::vector<std::function<void(const HttpFetchResult&)>> pending;
};

struct Fixture {
    // The default address is loopback http, which may be fetched but, unlike a remote https
    // address, makes a document naming a remote host fail.
    Fixture(std::string url = "http://127.0.0.1:8080/config.json") {
        settings->ConfigURL = std::move(url);
        service.Use(settings, fetch);
    }
    std::shared_ptr<SigninSettings> settings = std::make_shared<SigninSettings>();
    std::shared_ptr<ManualFetch> fetch = std::make_shared<ManualFetch>();
    ConfigLoaderService service;
};

struct Outcome {
    bool resolved = false;
    bool failed = false;
    std::string message;
    std::shared_ptr<ConfigVO> config;
};

// The handlers hold the outcome by shared pointer, so it outlives this call if the promise settles
// later.
std::shared_ptr<Outcome> LoadAndAnswer(Fixture& f, HttpFetchResult answer) {
    auto out = std::make_shared<Outcome>();
    auto p = f.service.Load();
    p->Then([out](const std::shared_ptr<ConfigVO>& c) {
        out->resolved = true;
        out->config = c;
    });
    p->OnFail([out](const std::string& m) {
        out->failed = true;
        out->message = m;
    });
    // A load refused before the download leaves nothing pending, and the given answer is dropped.
    // The promise has then settled already, so the handlers above must also work when attached
    // late.
    if (!f.fetch->pending.empty()) f.fetch->Answer(std::move(answer));
    return out;
}

TEST(SigninConfigLoader, UrlCarriesFourteenFreshDigits) {
    Fixture f("https://cfg.example.org/c.json");
    std::set<std::string> seen;
    // Two groups of seven digits, each from 1000000 up to but not including 8000000, so neither
    // can begin with a zero.
    std::regex shape(R"(https://cfg\.example\.org/c\.json\?r=(\d{7})(\d{7}))");
    for (int i = 0; i < 200; ++i) {
        auto url = f.service.GetURL();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(url, m, shape)) << url;
        for (int g = 1; g <= 2; ++g) {
            long v = std::stol(m[g]);
            EXPECT_GE(v, 1000000);
            EXPECT_LT(v, 8000000);
        }
        seen.insert(url);
    }
    // Draws may repeat by chance: at least 191 of the 200 addresses must differ, which tolerates
    // nine repeats.
    EXPECT_GT(seen.size(), 190u);
}

TEST(SigninConfigLoader, AddressWithQueryStillGetsItsOwn) {
    Fixture f("https://cfg.example.org/c.json?v=2");
    // The suffix begins with ?r= even after an existing query, giving two question marks.
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(f.service.GetURL().rfind("https://cfg.example.org/c.json?v=2?r=", 0), 0u);
}

TEST(SigninConfigLoader, GivenAddressIsRequestedExactly) {
    Fixture f;
    f.service.Load("http://127.0.0.1:1/exact.json", true);
    ASSERT_EQ(f.fetch->urls.size(), 1u);
    EXPECT_EQ(f.fetch->urls[0], "http://127.0.0.1:1/exact.json");
    EXPECT_DOUBLE_EQ(f.fetch->timeouts[0], ConfigLoaderService::kTimeoutSeconds);
    // The address given above holds for that one call; a load without arguments carries the digits
    // again.
    f.service.Load();
    EXPECT_NE(f.fetch->urls[1].find("?r="), std::string::npos);
}

TEST(SigninConfigLoader, DocumentMapping) {
    const std::string good = R"({"host":"127.0.0.1","port":9339,"zone":"Kolvar"})";
    struct Case {
        const char* name;
        HttpFetchResult answer;
        bool accepted;
        int port;
    } cases[] = {
        {"full document", {200, "", good}, true, 9339},
        {"no port takes the default",
         {200, "", R"({"host":"127.0.0.1","zone":"Kolvar"})"},
         true,
         9933},
        {"empty object", {200, "", "{}"}, false, 0},  // the default host alone names no zone
        {"html error page", {200, "", "<html><body>502</body></html>"}, false, 0},
        {"empty body", {200, "", ""}, false, 0},
        {"404 with a JSON body", {404, "", good}, false, 0},
        {"time-out", {0, "Timeout was reached", ""}, false, 0},
        {"empty host", {200, "", R"({"host":"","zone":"Kolvar"})"}, false, 0},
        {"host with scheme", {200, "", R"({"host":"http://127.0.0.1","zone":"K"})"}, false, 0},
        {"host with port", {200, "", R"({"host":"127.0.0.1:9933","zone":"K"})"}, false, 0},
        {"loopback document names a remote host",
         {200, "", R"({"host":"game.example.org","zone":"K"})"},
         false,
         0},
        {"wrong type", {200, "", R"({"host":"127.0.0.1","zone":"K","port":"x"})"}, false, 0},
        {"array", {200, "", "[]"}, false, 0},
    };
    for (auto& c : cases) {
        // A fresh fixture for each row matters because a failed load keeps the stored record, so
        // one left by an accepted row would break the check that a rejected row stores nothing.
        Fixture f;
        auto out = LoadAndAnswer(f, c.answer);
        EXPECT_EQ(out->resolved, c.accepted) << c.name;
        EXPECT_EQ(out->failed, !c.accepted) << c.name;
        if (c.accepted) {
            ASSERT_TRUE(f.service.Config()) << c.name;
            EXPECT_EQ(f.service.Config()->port, c.port) << c.name;
            // No row names a web socket port, so 8888 is the default that an accepted document
            // leaves in place.
            EXPECT_EQ(f.service.Config()->webSocketPort, 8888) << c.name;
        } else {
            // Time-outs, bad statuses and refused hosts all report this same text, so the message
            // does not tell the causes apart.
            EXPECT_EQ(out->message, "JSON parse error.") << c.name;
            EXPECT_FALSE(f.service.Config()) << c.name;
        }
    }
}

TEST(SigninConfigLoader, FailureKeepsThePreviousRecord) {
    Fixture f;
    LoadAndAnswer(f, {200, "", R"({"host":"127.0.0.1","zone":"A"})"});
    auto out = LoadAndAnswer(f, {500, "", "oops"});
    EXPECT_TRUE(out->failed);
    ASSERT_TRUE(f.service.Config());
    EXPECT_EQ(f.service.Config()->zone, "A");
}

TEST(SigninConfigLoader, PlainHttpOffTheMachineIsNeverFetched) {
    Fixture f("http://cfg.example.org/c.json");
    auto out = LoadAndAnswer(f, {});
    // The address is checked before the fetch is called, so the refusal costs no request.
    EXPECT_TRUE(f.fetch->urls.empty());
    EXPECT_TRUE(out->failed);
}

TEST(SigninConfigLoader, RemoteHttpsMayNameAnyHost) {
    Fixture f("https://cfg.example.org/c.json");
    // The table above refuses this same host when the document comes from loopback; what differs
    // here is the address it was loaded from.
    auto out = LoadAndAnswer(f, {200, "", R"({"host":"game.example.org","zone":"Kolvar"})"});
    EXPECT_TRUE(out->resolved);
}

TEST(SigninConfigLoader, DevelopmentRecordSkipsTheDownload) {
    Fixture f;
    f.settings->UseCustomConfig = true;
    auto p = f.service.Load();
    EXPECT_TRUE(f.fetch->urls.empty());
    // Nothing was downloaded, so the promise is settled when Load returns, and the Then below runs
    // its callback before it returns.
    EXPECT_EQ(p->State(), inject::PromiseState::Resolved);
    bool ran = false;
    p->Then([&](const std::shared_ptr<ConfigVO>& c) {
        ran = true;
        EXPECT_EQ(c.get(), f.settings->CustomConfig.get());  // the settings' very record
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(f.service.Config().get(), f.settings->CustomConfig.get());
    EXPECT_EQ(f.service.Config()->zone, "Kolvar");
    EXPECT_FALSE(f.service.Config()->maintenance_active_android);
}

TEST(SigninConfigLoader, RecordTextForm) {
    ConfigVO c;
    c.host = "h";
    c.zone = "z";
    // The port was never set, so the text shows the default 9933.
    EXPECT_EQ(c.ToString(), "h:9933/z");
}

}  // namespace
}  // namespace kolvar::signin
