// Profile pictures of a signed-in user from the local server's HTTP side, with the real
// downloader and decoder.

#include <gtest/gtest.h>

#include "connection/ProfilePictureConfig.h"
#include "connection/ProfilePictureService.h"
#include "connection/UserHelper.h"
#include "platform/render/ImageCodec.h"
#include "server/lobby/PictureRoute.h"
#include "tests/connection/ServerFixture.h"

namespace kolvar::connection::test {
namespace {

struct ConnectionEndToEndPictures : ServerFixture {
    std::shared_ptr<server::PictureRoute> pictureRoute;
    std::shared_ptr<IProfilePictureService> pictures;

    bool WithHttp() const override { return true; }
    // The base set-up has to come first, because the route is installed on the HTTP side of the
    // server it starts.
    void SetUp() override {
        ServerFixture::SetUp();
        pictureRoute = server::InstallPictureRoute(server->Http());
    }
    // The port is read from the running server, so the address is only meaningful after SetUp.
    std::string PictureBase() const {
        return "http://127.0.0.1:" + std::to_string(server->HttpPort()) + "/pictures/";
    }
    // Adds the picture service to the fixture's context, with the real codec bound as one shared
    // decoder.
    void MoreWiring(inject::CommandBinder& c, inject::InjectionBinder& i,
                    inject::MediationBinder& m) override {
        i.BindValue<engine::IImageDecoder>(std::make_shared<render::ImageCodec>(),
                                           inject::Sharing::Shared);
        ProfilePictureConfig::Configure(c, i, m);
    }
    // Settles the promise by pumping frames.
    bool Settle(const std::shared_ptr<TexturePromise>& promise) {
        // Any settled state ends the wait, so true means resolved or failed; the caller has to
        // check which.
        return PumpUntil([&] { return promise->State() != inject::PromiseState::Pending; },
                         std::chrono::seconds(10));
    }
};

TEST_F(ConnectionEndToEndPictures, TheUsersPicturesDownloadAndFailuresFailTheirPromise) {
    pictures = context->Injection().Get<IProfilePictureService>();
    ConnectAndLogin();
    ASSERT_TRUE(PumpUntil([&] { return UserHelper::PhotoThb(service->Me()).has_value(); }));
    // rfind with start position 0 can only match at the very beginning, so a result of 0 means
    // that the address starts with PictureBase().
    EXPECT_EQ(UserHelper::PhotoThb(service->Me())->rfind(PictureBase(), 0), 0u);

    auto thumb = pictures->Load(service->Me(), true);
    ASSERT_TRUE(Settle(thumb));
    std::shared_ptr<engine::Texture> texture;
    // The promise is already settled, so the callback is expected to run inside Then. After a
    // failure texture stays null and the assertion prints the reason.
    thumb->Then([&](const std::shared_ptr<engine::Texture>& t) { texture = t; });
    ASSERT_NE(texture, nullptr) << thumb->FailMessage();
    EXPECT_EQ(texture->Width(), 100);
    EXPECT_EQ(texture->Height(), 100);

    // These loads ask for the big picture (false), which has not been fetched yet, so the
    // thumbnail loaded above cannot answer them.
    for (const char* mode : {"404", "corrupt", "too_large"}) {
        pictureRoute->SetMode(mode);
        auto big = pictures->Load(service->Me(), false);
        ASSERT_TRUE(Settle(big)) << mode;
        EXPECT_EQ(big->State(), inject::PromiseState::Failed) << mode;
    }
    pictureRoute->SetMode("ok");
    auto big = pictures->Load(service->Me(), false);
    ASSERT_TRUE(Settle(big));
    big->Then([&](const std::shared_ptr<engine::Texture>& t) { texture = t; });
    // Before this load texture still held the thumbnail, 100 wide, so 300 also proves that the new
    // callback ran.
    EXPECT_EQ(texture->Width(), 300) << "a failed address is tried again on its next request";
    // Counted after the big picture has settled, so only the repeated thumbnail load could still
    // raise the number.
    const int served = pictureRoute->Requests();
    ASSERT_TRUE(Settle(pictures->Load(service->Me(), true)));
    EXPECT_EQ(pictureRoute->Requests(), served) << "the thumbnail came from the cache";
}

}  // namespace
}  // namespace kolvar::connection::test
