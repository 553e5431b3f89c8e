#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <thread>

#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/engine/services/HttpClient.h"

// The loopback server's library is a prebuilt, uninstrumented shared library: the race detector
// cannot see its thread pool's hand-offs and reports its internals. Our own code stays checked.
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_suppressions() {
    return "race:libcpp-httplib.so\n";
}
#endif

namespace kolvar::engine {
namespace {

using namespace std::chrono_literals;

// A loopback server with the answers the client must cope with. "/slow" holds its answer until
// the test releases it (or 10 s pass), so no test depends on a real delay.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/hello");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'b'), "application/octet-stream");
        });
        server_.Get("/bigchunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t, httplib::DataSink& sink) {
                                                 std::string piece(1024, 'c');
                                                 for (int i = 0; i < 4; ++i)
                                                     sink.write(piece.data(), piece.size());
                                                 sink.done();
                                                 return true;
                                             });
        });
        server_.Get("/bigheaders", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("X-Padding", std::string(40 * 1024, 'h'));
            res.set_content("x", "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait_for(lock, 10s, [this] { return release_; });
            res.set_content("late", "text/plain");
        });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" +
                                req.get_header_value("X-Kind") + "|" + req.body,
                            "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 1000 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
    }
    ~LoopbackServer() {
        ReleaseSlow();
        server_.stop();
        thread_.join();
    }
    void ReleaseSlow() {
        std::lock_guard<std::mutex> lock(mutex_);
        release_ = true;
        released_.notify_all();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// Accepts one connection, reads the request and resets the connection.
class ResettingServer {
public:
    ResettingServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0) return;
            char buffer[1024];
            (void)::recv(client, buffer, sizeof buffer, 0);
            linger hard{1, 0};
            ::setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
            ::close(client);
        });
    }
    ~ResettingServer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// Polls like the frame loop does, bounded.
bool WaitUntilDone(const std::vector<std::shared_ptr<HttpRequest>>& requests) {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::all_of(requests.begin(), requests.end(),
                        [](const auto& r) { return r->IsDone(); }))
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

HttpRequestOptions WithLimits(double timeout, size_t body = 8 << 20, size_t headers = 32 << 10) {
    HttpRequestOptions options;
    options.limits = {timeout, body, headers};
    return options;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { base::MainThread::Drain(); }
    base::LogCapture capture_;
    LoopbackServer server_;
    HttpClient client_;
};

TEST_F(HttpClientTest, ReportsStatusBodyAndErrorsOfEachAnswer) {
    struct Case {
        std::string path;
        HttpRequestOptions options;
        long status;  // -1: whatever arrived before the limit hit
        std::string body;
        std::string error;  // a fragment; empty for success
    };
    const Case cases[] = {
        {"/hello", {}, 200, "hello", ""},
        {"/missing", {}, 404, "nope", ""},
        {"/redirect", {}, 302, "", ""},  // reported, not followed
        {"/big", WithLimits(20, 4096), 200, std::string(4096, 'b'), ""},
        {"/big", WithLimits(20, 4095), -1, "", "body exceeds 4095 bytes"},
        {"/bigchunked", WithLimits(20, 1000), -1, "", "body exceeds 1000 bytes"},
        {"/bigheaders", {}, -1, "", "headers exceed 32768 bytes"},
        {"/slow", WithLimits(0.2), 0, "", "Timeout"},
    };
    std::vector<std::shared_ptr<HttpRequest>> requests;
    for (const auto& c : cases) requests.push_back(client_.Get(server_.Url(c.path), c.options));
    ASSERT_TRUE(WaitUntilDone(requests));
    for (size_t i = 0; i < requests.size(); ++i) {
        const Case& c = cases[i];
        const HttpRequest& r = *requests[i];
        if (c.error.empty()) {
            EXPECT_TRUE(r.Succeeded()) << c.path << ": " << r.Error();
            EXPECT_EQ(r.Status(), c.status) << c.path;
            if (c.status != 302) {
                EXPECT_EQ(r.Text(), c.body) << c.path;
            }
        } else {
            EXPECT_FALSE(r.Succeeded()) << c.path;
            EXPECT_NE(r.Error().find(c.error), std::string::npos) << c.path << ": " << r.Error();
            EXPECT_TRUE(r.Text().empty()) << c.path;
            if (c.status >= 0) {
                EXPECT_EQ(r.Status(), c.status) << c.path;
            }
        }
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(requests[0]->Bytes().data()),
                          requests[0]->Bytes().size()),
              "hello");
}

TEST_F(HttpClientTest, AResetConnectionIsATransportError) {
    ResettingServer reset;
    auto request = client_.Get(reset.Url(), WithLimits(5));
    ASSERT_TRUE(WaitUntilDone({request}));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_FALSE(request->Error().empty());
    EXPECT_EQ(request->Status(), 0);
}

TEST_F(HttpClientTest, RefusesOtherSchemesAtOnceAndReportsOnTheMainThread) {
    const char* refused[] = {"file:///etc/passwd",  "ftp://127.0.0.1/",    "FILE:///etc/hosts",
                             "javascript:alert(1)", "gopher://127.0.0.1/", "no address at all"};
    int calls = 0;
    for (const char* url : refused) {
        auto request =
            client_.Get(url, {}, [&, self = std::this_thread::get_id()](const HttpRequest& r) {
                EXPECT_EQ(std::this_thread::get_id(), self);
                EXPECT_FALSE(r.Succeeded());
                ++calls;
            });
        EXPECT_TRUE(request->IsDone()) << url;
        EXPECT_EQ(request->Status(), 0) << url;
        EXPECT_TRUE(request->Error().find("unsupported scheme") == 0 ||
                    request->Error() == "malformed address")
            << url << ": " << request->Error();
    }
    EXPECT_EQ(calls, 0);  // not inside the call
    base::MainThread::Drain();
    EXPECT_EQ(calls, 6);
    // The scheme's case does not matter for the allowed ones.
    std::string upper = server_.Url("/hello");
    upper.replace(0, 4, "HTTP");
    auto request = client_.Get(upper);
    ASSERT_TRUE(WaitUntilDone({request}));
    EXPECT_EQ(request->Status(), 200) << request->Error();
}

TEST_F(HttpClientTest, PostsBytesWithHeadersAndRefusesHeaderInjection) {
    std::vector<uint8_t> picture = {0x89, 'P', 'N', 'G', 0x00, 0xff, 0x0d, 0x0a};
    HttpRequestOptions options;
    options.priority = HttpPriority::High;
    options.headers = {{"Content-Type", "image/jpeg"}, {"X-Kind", "complaint"}};
    std::string seen;
    std::thread::id callbackThread;
    auto request = client_.Post(server_.Url("/echo"), picture, options, [&](const HttpRequest& r) {
        seen = r.Text();
        callbackThread = std::this_thread::get_id();
    });
    ASSERT_TRUE(WaitUntilDone({request}));
    EXPECT_EQ(request->Status(), 200) << request->Error();
    const std::string expected =
        "image/jpeg|complaint|" + std::string(picture.begin(), picture.end());
    EXPECT_EQ(request->Text(), expected);
    EXPECT_TRUE(seen.empty());  // the callback waits for the main thread's drain
    base::MainThread::Drain();
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(callbackThread, std::this_thread::get_id());

    for (const HttpHeaders& bad : {HttpHeaders{{"X-Kind", "a\r\nX-Evil: 1"}},
                                   HttpHeaders{{"Bad Name", "v"}}, HttpHeaders{{"", "v"}}}) {
        HttpRequestOptions injected;
        injected.headers = bad;
        auto refused = client_.Post(server_.Url("/echo"), picture, injected);
        EXPECT_TRUE(refused->IsDone());
        EXPECT_EQ(refused->Error(), "invalid request header");
    }
}

TEST_F(HttpClientTest, SeveralRequestsRunTogetherAndAnAbortedOneNeverCallsBack) {
    int slowCalls = 0;
    int abortedCalls = 0;
    auto slow = client_.Get(server_.Url("/slow"), {}, [&](const HttpRequest&) { ++slowCalls; });
    auto aborted =
        client_.Get(server_.Url("/slow"), {}, [&](const HttpRequest&) { ++abortedCalls; });
    std::vector<std::shared_ptr<HttpRequest>> fast;
    for (int i = 0; i < 5; ++i) fast.push_back(client_.Get(server_.Url("/hello")));
    ASSERT_TRUE(WaitUntilDone(fast));
    for (const auto& r : fast) EXPECT_EQ(r->Text(), "hello");
    EXPECT_FALSE(slow->IsDone());  // the slow one does not hold the others up

    aborted->Abort();
    ASSERT_TRUE(WaitUntilDone({aborted}));
    EXPECT_EQ(aborted->Error(), "aborted");
    server_.ReleaseSlow();
    ASSERT_TRUE(WaitUntilDone({slow}));
    base::MainThread::Drain();
    EXPECT_EQ(slow->Text(), "late");
    EXPECT_EQ(slowCalls, 1);
    EXPECT_EQ(abortedCalls, 0);
}

TEST_F(HttpClientTest, StoppingTheClientEndsUnfinishedRequestsWithoutCallbacks) {
    int calls = 0;
    std::shared_ptr<HttpRequest> pending;
    {
        HttpClient client;
        pending = client.Get(server_.Url("/slow"), {}, [&](const HttpRequest&) { ++calls; });
    }
    EXPECT_TRUE(pending->IsDone());
    EXPECT_EQ(pending->Error(), "HTTP client stopped");
    pending->Abort();  // harmless once done
    base::MainThread::Drain();
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, FailureLinesNameNeitherQueryNorCredentials) {
    auto request =
        client_.Get("http://user:pw-secret@127.0.0.1:1/x?token=abc123&q=1", WithLimits(2));
    ASSERT_TRUE(WaitUntilDone({request}));
    EXPECT_FALSE(request->Succeeded());
    EXPECT_TRUE(capture_.Contains(base::LogLevel::Warning, "HTTP GET http://127.0.0.1:1/x failed"));
    EXPECT_FALSE(capture_.Contains("pw-secret"));
    EXPECT_FALSE(capture_.Contains("abc123"));
}

TEST(PercentEncode, EncodesEverythingButUnreservedCharacters) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"a b&c=d/e?f#g+h", "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh"},
        {"Işık", "I%C5%9F%C4%B1k"},
        {"100%", "100%25"},
    };
    for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kolvar::engine
