/*
 * Gives each test a freshly wired root context, platform and view root, and takes them down
 * afterwards. SetUp clears the global state, points the resource locator and Platform at this
 * fixture's members, then builds the context and hands the canvas to the view manager. The layouts
 * are written once a process and shared by its tests, so a file that one test adds is still there
 * for later ones.
 */
#pragma once
// A scene with a context wired like the main context's framework part, a manual clock, the tween
// manager on the frame loop, and test views whose layouts live in a temporary resource folder
// beside copies of the framework's own layouts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "framework/AlertView.h"
#include "framework/Audio.h"
#include "framework/FrameworkComponents.h"
#include "framework/InternetStatusService.h"
#include "framework/LazyLoading.h"
#include "framework/LocalizationService.h"
#include "framework/Platform.h"
#include "framework/PreferenceStoreService.h"
#include "framework/RoutineRunnerService.h"
#include "framework/SOManager.h"
#include "framework/ViewManagerConfig.h"
#include "framework/ViewManagerService.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/ResourceLocator.h"
#include "platform/inject/Context.h"
#include "platform/tween/FrameTweens.h"
#include "tests/platform/engine/services/TempFolder.h"

namespace kolvar::framework::testing {

class PanelA : public engine::View {};
class PanelB : public engine::View {};
class PanelLocked : public engine::View {};
// Registered like the panels, but its layout lists no components, so loading it attaches no view
// of this type.
class NoComponentPanel : public engine::View {};

// The names must match the component types written in the layouts. The registry is global and this
// runs in each SetUp, so registering a name again has to be acceptable.
inline void RegisterTestViews() {
    RegisterFrameworkComponents();
    auto& r = engine::ComponentRegistry::Global();
    r.Register<PanelA>("PanelA");
    r.Register<PanelB>("PanelB");
    r.Register<PanelLocked>("PanelLocked");
    r.Register<NoComponentPanel>("NoComponentPanel");
}

// Runs last in the context's configure list. ShowAlertSignal appears twice: as a shared singleton,
// so that whoever asks for it gets one instance, and as the trigger of ShowAlertCommand.
inline void FrameworkBindings(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                              inject::MediationBinder& mediation) {
    injection.BindSingleton<DestroyAlertViewWithIdSignal>(inject::Sharing::Shared);
    injection.BindSingleton<ShowAlertSignal>(inject::Sharing::Shared);
    commands.Bind<InternetStatusChangedSignal, InternetStatusChangedCommand>();
    commands.Bind<ShowAlertSignal, ShowAlertCommand>();
    mediation.Bind<AlertView, AlertViewMediator>();
    mediation.Bind<LoadingView, LoadingViewMediator>();
}

class FrameworkFixture : public ::testing::Test {
protected:
    static std::filesystem::path Resources() {
        // One folder a process, removed with everything in it when the process ends.
        static const engine::testing::TempFolder folder;
        // Initialised after `folder` and only once, so the layouts are not written again for each
        // test.
        static const std::filesystem::path dir = [] {
            const auto& d = folder.Path();
            std::filesystem::create_directories(d / "Views");
            // copy_file throws when a source layout is missing, so setup fails at once and not
            // later in some view test.
            for (const char* name : {"AlertView", "LoadingView"})
                std::filesystem::copy_file(
                    std::filesystem::path(KOLVAR_SOURCE_VIEWS) / (std::string(name) + ".json"),
                    d / "Views" / (std::string(name) + ".json"),
                    std::filesystem::copy_options::overwrite_existing);
            // One name serves as file name, object name and component type: PanelA.json holds
            // {"root":{"name":"PanelA","components":[{"type":"PanelA"}]}}.
            for (const char* name : {"PanelA", "PanelB", "PanelLocked"}) {
                std::ofstream(d / "Views" / (std::string(name) + ".json"))
                    << R"({"root":{"name":")" << name << R"(","components":[{"type":")" << name
                    << R"("}]}})";
            }
            std::ofstream(d / "Views" / "NoComponentPanel.json")
                << R"({"root":{"name":"NoComponentPanel"}})";
            std::filesystem::create_directories(d / "Languages");
            return d;
        }();
        return dir;
    }

    void SetUp() override {
        inject::Context::ResetRootForTests();
        RegisterTestViews();
        engine::ResourceLocator::SetDefault(engine::ResourceLocator(Resources()));
        auto& platform = Platform::Current();
        // Cleared as a whole first, so no pointer from an earlier test survives in a field that is
        // not set below.
        platform = Platform{};
        platform.tweens = &tweens;
        platform.preferences = &preferences;
        platform.clock = &loop.Clock();
        // A static, set here so that a language chosen by an earlier test does not carry over.
        SOManager::DefaultLanguage = engine::SystemLanguage::English;
        scene.SetScreenSize(1280, 720);
        root = scene.CreateObject("Bootstrap");
        // A child of the root object, so destroying the root in TearDown takes the canvas and its
        // views along.
        canvas = scene.CreateObject("Canvas", root);
        canvas->Add<engine::Canvas>();
        // Platform is filled in before this point because the configured services may already use
        // it. The context takes the root by reference, so the root has to outlive it.
        context = std::make_unique<inject::Context>(
            *root, std::vector<inject::ConfigureFn>{
                       &InternetStatusConfig::Configure, &LocalizationConfig::Configure,
                       &PersistenceServiceConfig::Configure, &RoutineRunnerServiceConfig::Configure,
                       &ViewManagerConfig::Configure, &AudioServiceConfig::Configure,
                       &LazyLoadingConfig::Configure, &FrameworkBindings});
        views = Get<IViewManagerService>();
        views->SetRoot(&canvas->Rect());
    }
    void TearDown() override {
        // The context goes before the scene objects it was built on, and Platform drops its
        // pointers before the members they point at are destroyed.
        context.reset();
        scene.Destroy(root);
        Platform::Current() = Platform{};
        inject::Context::ResetRootForTests();
    }
    template <typename T>
    std::shared_ptr<T> Get() {
        // Usable only between the making of the context in SetUp and its reset in TearDown.
        return context->Injection().Get<T>();
    }
    // Names of the root's children, back to front.
    std::vector<std::string> Stack() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < canvas->ChildCount(); ++i) out.push_back(canvas->Child(i)->Name());
        return out;
    }

    // Declaration order matters: the loop is built on the scene, and the frame tweens on the loop
    // and the manager, so those must be constructed earlier and destroyed later.
    engine::Scene scene;
    engine::FrameLoop loop{scene};
    tween::TweenManager tweens;
    tween::FrameTweens frameTweens{loop, tweens};
    engine::PreferenceStore preferences;
    engine::SceneObject* root = nullptr;
    engine::SceneObject* canvas = nullptr;
    std::unique_ptr<inject::Context> context;
    std::shared_ptr<IViewManagerService> views;
};

}  // namespace kolvar::framework::testing
