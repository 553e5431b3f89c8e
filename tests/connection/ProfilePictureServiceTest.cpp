/*
 * Runs the picture service against a fake downloader and decoder, so that each test decides when a
 * transfer ends and with what result. Load hands back a promise and queues the address, the
 * downloader records each transfer as it starts, and Finish marks one as done. The service notices
 * that only when the frame loop advances, so tests step the loop after Finish before they look at
 * promises, the cache or the next transfer.
 */
#include <gtest/gtest.h>

#include "connection/ConnectionRegistry.h"
#include "connection/ProfilePictureConfig.h"
#include "connection/ProfilePictureService.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/inject/Context.h"

namespace kolvar::connection {
namespace {

// Nothing here changes by itself: the transfer stays unfinished until a test sets the fields.
// Abort only leaves a mark, so a test can see that the service gave up.
struct FakeDownload : IPictureDownload {
    bool done = false;
    std::string error;
    long status = 200;
    std::vector<std::uint8_t> bytes;
    bool aborted = false;
    bool IsDone() const override { return done; }
    std::string Error() const override { return error; }
    long Status() const override { return status; }
    std::span<const std::uint8_t> Bytes() const override { return bytes; }
    void Abort() override { aborted = true; }
};

struct FakeDownloader : IPictureDownloader {
    std::vector<std::pair<std::string, std::shared_ptr<FakeDownload>>> started;
    // Every request must carry the same limits, 2 MiB and 20 seconds. The returned object is also
    // kept in the list, which lets a test finish it later by its index.
    std::shared_ptr<IPictureDownload> Get(const std::string& url, std::size_t maxBytes,
                                          double timeout) override {
        EXPECT_EQ(maxBytes, 2u * 1024 * 1024);
        EXPECT_EQ(timeout, 20.0);
        started.emplace_back(url, std::make_shared<FakeDownload>());
        return started.back().second;
    }
    // Completes the running download with a picture ("PIC" bytes) or as told.
    void Finish(size_t index, std::vector<std::uint8_t> bytes = {'P', 'I', 'C'},
                std::string error = "") {
        // The index is the order in which transfers started; at() throws if that transfer has not
        // begun yet.
        auto& d = *started.at(index).second;
        d.bytes = std::move(bytes);
        d.error = std::move(error);
        d.done = true;
    }
};

// "PIC..." decodes to a 1x1 texture; anything else fails.
struct FakeDecoder : engine::IImageDecoder {
    std::shared_ptr<engine::Texture> Decode(std::span<const uint8_t> bytes,
                                            std::string& error) override {
        if (bytes.size() >= 3 && bytes[0] == 'P') return engine::Texture::Filled(1, 1, 0xffffffff);
        error = "not a picture";
        return nullptr;
    }
};

struct ConnectionPictures : ::testing::Test {
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    engine::SceneObject* root = scene.CreateObject("Bootstrap");
    std::shared_ptr<FakeDownloader> downloader = std::make_shared<FakeDownloader>();
    std::unique_ptr<inject::Context> context;
    std::shared_ptr<ProfilePictureService> pictures;

    void SetUp() override {
        inject::Context::ResetRootForTests();
        context = std::make_unique<inject::Context>(
            *root, std::vector<inject::ConfigureFn>{[this](inject::CommandBinder& c,
                                                           inject::InjectionBinder& i,
                                                           inject::MediationBinder& m) {
                i.BindValue<IPictureDownloader>(downloader, inject::Sharing::Shared);
                i.BindValue<engine::IImageDecoder>(std::make_shared<FakeDecoder>(),
                                                   inject::Sharing::Shared);
                ProfilePictureConfig::Configure(c, i, m);
            }});
        pictures = std::static_pointer_cast<ProfilePictureService>(
            context->Injection().Get<IProfilePictureService>());
    }
    void TearDown() override {
        context.reset();
        inject::Context::ResetRootForTests();
        ConnectionRegistry::ResetAllForTests();
    }
    // Addresses in the order their transfers began, including those already finished.
    std::vector<std::string> Started() const {
        std::vector<std::string> urls;
        for (auto& [url, d] : downloader->started) urls.push_back(url);
        return urls;
    }
};

// An empty string and an absent address are treated alike: the promise stays pending, so neither
// success nor failure callbacks are to be expected.
TEST_F(ConnectionPictures, EmptyAddressesNeverSettleAndDownloadNothing) {
    for (auto url : {std::optional<std::string>(""), std::optional<std::string>()}) {
        auto p = pictures->Load(url);
        loop.Advance(1);
        EXPECT_EQ(p->State(), inject::PromiseState::Pending);
    }
    EXPECT_TRUE(downloader->started.empty());
    // The registry holds a weak reference, so it has to be locked and does not keep the service
    // alive.
    EXPECT_EQ(ConnectionRegistry::ProfilePictureService.lock(), pictures);
}

TEST_F(ConnectionPictures, AWhoLookedRecordLoadsItsThumbnailOrItsLargePicture) {
    const WhoLookUser visitor{"http://h/v_thb.png", "http://h/v_big.png"};
    pictures->Load(visitor, true);
    // Only one transfer runs at a time, so the thumbnail has to finish before the large picture
    // can start.
    downloader->Finish(0);
    loop.Advance(0.1);
    pictures->Load(visitor, false);
    EXPECT_EQ(Started(), (std::vector<std::string>{"http://h/v_thb.png", "http://h/v_big.png"}));
}

TEST_F(ConnectionPictures, OnlyWebAddressesAreFetched) {
    // The last address begins with the letters "http" but has another scheme, so comparing just
    // those letters would let it through. All of these fail before Load returns, without a frame.
    for (const char* url : {"file:///etc/passwd", "ftp://h/a.png", "javascript:x", "httpx://h/a"}) {
        auto p = pictures->Load(std::string(url));
        EXPECT_EQ(p->State(), inject::PromiseState::Failed) << url;
    }
    EXPECT_TRUE(downloader->started.empty());
}

// Three requests are queued but only the first starts. When it ends b.png follows, and the
// repeated a.png is then served from the cache, which leaves two transfers for three promises.
TEST_F(ConnectionPictures, OneAtATimeInRequestOrderAndCachedAfterwards) {
    auto a = pictures->Load(std::string("http://h/a.png"));
    auto b = pictures->Load(std::string("https://h/b.png"));
    auto a2 = pictures->Load(std::string("http://h/a.png"));
    EXPECT_EQ(Started(), (std::vector<std::string>{"http://h/a.png"}));
    downloader->Finish(0);
    loop.Advance(0.1);
    EXPECT_EQ(Started(), (std::vector<std::string>{"http://h/a.png", "https://h/b.png"}));
    downloader->Finish(1);
    loop.Advance(0.1);
    EXPECT_EQ(downloader->started.size(), 2u) << "the second request for a.png found it cached";
    std::shared_ptr<engine::Texture> first, second;
    // The promise is already resolved here, so the callback must run inside Then for the assert
    // below to find a texture.
    a->Then([&](const std::shared_ptr<engine::Texture>& t) { first = t; });
    a2->Then([&](const std::shared_ptr<engine::Texture>& t) { second = t; });
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(b->State(), inject::PromiseState::Resolved);
    bool resolvedInside = false;
    pictures->Load(std::string("http://h/a.png"))->Then([&](const auto&) {
        resolvedInside = true;
    });
    EXPECT_TRUE(resolvedInside) << "a cached address resolves before Load returns";
}

// In each case the first picture loads, the second fails in its own way and the third must still
// load. The finish functions therefore work on index 1.
TEST_F(ConnectionPictures, FailuresFailTheirOwnPromiseAndTheQueueMovesOn) {
    struct Case {
        const char* name;
        std::function<void(FakeDownloader&)> finish;
    } cases[] = {
        {"transport error", [](FakeDownloader& d) { d.Finish(1, {}, "Connection refused"); }},
        {"not found",
         [](FakeDownloader& d) {
             d.started.at(1).second->status = 404;
             d.Finish(1);
         }},
        {"too large",
         [](FakeDownloader& d) {
             // 2097153 bytes, one more than the limit. They are all 'P', which the fake decoder
             // would accept, so only the size can make this case fail.
             d.Finish(1, std::vector<std::uint8_t>(2 * 1024 * 1024 + 1, 'P'));
         }},
        {"corrupt",
         [](FakeDownloader& d) {
             d.Finish(1, {'J', 'U', 'N', 'K'});
         }},
        {"stalled", [](FakeDownloader&) {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Makes the indexes 0 to 2 valid again for this case's three transfers.
        downloader->started.clear();
        // A new number for each case keeps its addresses out of the cache filled by earlier cases,
        // which would otherwise start no transfer.
        const std::string base = "http://h/" + std::to_string(n++);
        auto p1 = pictures->Load(base + "-1.png");
        auto p2 = pictures->Load(base + "-2.png");
        auto p3 = pictures->Load(base + "-3.png");
        downloader->Finish(0);
        loop.Advance(0.1);
        c.finish(*downloader);
        // The stalled transfer is never marked done, so the clock has to pass the 20 second
        // timeout; the others need only a few frames.
        loop.Advance(std::string(c.name) == "stalled" ? 20.1 : 0.1);
        EXPECT_EQ(p1->State(), inject::PromiseState::Resolved);
        EXPECT_EQ(p2->State(), inject::PromiseState::Failed);
        EXPECT_NE(p2->FailMessage().find(base + "-2.png"), std::string::npos) << p2->FailMessage();
        EXPECT_FALSE(pictures->IsCached(base + "-2.png"));
        ASSERT_EQ(downloader->started.size(), 3u) << "the third still downloads";
        downloader->Finish(2);
        loop.Advance(0.1);
        EXPECT_EQ(p3->State(), inject::PromiseState::Resolved);
    }
    // The list still holds the transfers of the last case, so "stalled" has to remain at the end
    // of the table.
    EXPECT_TRUE(downloader->started.at(1).second->done == false &&
                downloader->started.at(1).second->aborted)
        << "the stalled transfer was abandoned";
}

// The cache holds 300 pictures. The next new address empties it completely instead of dropping one
// entry, so the count falls from 300 to 1 and not to 300 again.
TEST_F(ConnectionPictures, AFullCacheIsEmptiedBeforeTheNextDownload) {
    for (int i = 0; i < 300; ++i) {
        pictures->Load("http://h/" + std::to_string(i) + ".png");
        downloader->Finish(static_cast<size_t>(i));
        loop.AdvanceFrames(2);
    }
    EXPECT_EQ(pictures->CachedCount(), 300u);
    pictures->Load(std::string("http://h/new.png"));
    downloader->Finish(300);
    loop.AdvanceFrames(2);
    EXPECT_EQ(pictures->CachedCount(), 1u);
    EXPECT_TRUE(pictures->IsCached("http://h/new.png"));
}

}  // namespace
}  // namespace kolvar::connection
