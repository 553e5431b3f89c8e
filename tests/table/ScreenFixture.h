#pragma once
// A screen's scene for the tests of the table and the areas above it: the framework's components
// and services on a context, a recording connection signed in as "me", pictures the test answers,
// the build's layouts with every sprite decoded blank, tweens and routines on the frame loop's
// manual clock, and the screens in their source texts, which the tests read.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "connection/IProfilePictureService.h"
#include "connection/IRoomService.h"
#include "framework/FrameworkComponents.h"
#include "framework/InternetStatusService.h"
#include "framework/LocalizationService.h"
#include "framework/Platform.h"
#include "framework/PreferenceStoreService.h"
#include "framework/RoutineRunnerService.h"
#include "framework/SOManager.h"
#include "framework/ViewManagerConfig.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/services/PreferenceStore.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/engine/ui/SpriteStore.h"
#include "platform/inject/Context.h"
#include "platform/tween/FrameTweens.h"
#include "tests/signin/FakeSmartFox.h"
#include "tests/table/TableViewsFixture.h"

namespace kolvar::table::testing {

class ScreenFixture : public ::testing::Test {
protected:
    // Where the canvas sits: on the context's root itself, as in the client (the renderer reaches
    // canvases through scene roots), or on an object of its own under the root.
    enum class CanvasAt { Root, Child };
    explicit ScreenFixture(CanvasAt at = CanvasAt::Root) : canvasAt_(at) {}

    void SetUp() override {
        inject::Context::ResetRootForTests();
        framework::RegisterFrameworkComponents();
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(KOLVAR_TEST_RESOURCES));
        engine::SpriteStore::Default().SetDecoder(&decoder);
        auto& platform = framework::Platform::Current();
        platform = framework::Platform{};
        platform.tweens = &tweens;
        platform.preferences = &preferences;
        platform.clock = &loop.Clock();
        framework::SOManager::DefaultLanguage = engine::SystemLanguage::Turkish;
        scene.SetScreenSize(1280, 720);
        root = scene.CreateObject("Bootstrap");
        canvas = canvasAt_ == CanvasAt::Root ? root : scene.CreateObject("Canvas", root);
        canvas->Add<engine::Canvas>();
        smartFox->me = std::make_shared<gameserver::User>(7, "me", true);
    }
    // The context over the framework's services and the recording connection, the fixture's room
    // service, then the fixture's own configure functions; the views it makes go under the canvas.
    void StartContext(std::shared_ptr<connection::IRoomService> rooms,
                      std::vector<inject::ConfigureFn> more) {
        std::vector<inject::ConfigureFn> configure{
            &framework::InternetStatusConfig::Configure,
            &framework::LocalizationConfig::Configure,
            &framework::PersistenceServiceConfig::Configure,
            &framework::RoutineRunnerServiceConfig::Configure,
            &framework::ViewManagerConfig::Configure,
            [this, rooms](inject::CommandBinder&, inject::InjectionBinder& i,
                          inject::MediationBinder&) {
                i.BindValue<connection::ISmartFoxService>(smartFox, inject::Sharing::Shared);
                i.BindValue<connection::IRoomService>(rooms, inject::Sharing::Shared);
                i.BindValue<connection::IProfilePictureService>(pictures, inject::Sharing::Shared);
            },
        };
        configure.insert(configure.end(), more.begin(), more.end());
        context = std::make_unique<inject::Context>(*root, std::move(configure));
        views = Get<framework::IViewManagerService>();
        views->SetRoot(&canvas->Rect());
    }
    void TearDown() override {
        context.reset();
        scene.Destroy(root);
        framework::Platform::Current() = framework::Platform{};
        engine::SpriteStore::Default().SetDecoder(nullptr);
        inject::Context::ResetRootForTests();
    }
    template <typename T>
    std::shared_ptr<T> Get() {
        return context->Injection().Get<T>();
    }

    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    engine::PreferenceStore preferences;
    engine::SceneObject* root = nullptr;
    engine::SceneObject* canvas = nullptr;
    BlankDecoder decoder;
    std::shared_ptr<signin::testing::FakeSmartFox> smartFox =
        std::make_shared<signin::testing::FakeSmartFox>();
    std::shared_ptr<HeldPictures> pictures = std::make_shared<HeldPictures>();
    std::unique_ptr<inject::Context> context;
    std::shared_ptr<framework::IViewManagerService> views;

private:
    CanvasAt canvasAt_;
};

}  // namespace kolvar::table::testing
