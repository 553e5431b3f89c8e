/*
 * Brings the application up from the root component's wake step and takes the main context down
 * with it. The order in Awake() matters: library settings and assets come first, then the sprites
 * taken from them, then the shared SOManager values, and only then the context, whose start-up may
 * read all of these.
 */
#include "framework/Bootstrap.h"

#include "platform/base/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"
#include "platform/inject/Injector.h"

namespace kolvar::framework {

void Bootstrap::Inject(inject::Injector& in) {
    BackSignalRef = in.Get<BackSignal>();
}

void Bootstrap::Awake() {
    // Set before loadAssets() so that the format is in place when the library loads.
    LibraryManager::LibraryTextureFormat = LibraryTextureFormat;
    LibraryManager::loadAssets();
    if (auto* image = BackgroundImage.Get()) {
        image->SetSprite(SpriteHelper::ToSprite("Game-Background"));
        image->Object()->SetActive(true);
    }
    if (auto* image = ShadowImage.Get())
        image->SetSprite(SpriteHelper::ToSprite("Game-Background-Shadow"));

    SOManager::gameCanvas = gameCanvas.Cell() ? base::Handle<base::Trackable>(gameCanvas) : nullptr;
    SOManager::Player = Player;
    switch (LANGUAGE) {
        case SOManager::TarvelinLanguage::Turkish:
            SOManager::DefaultLanguage = engine::SystemLanguage::Turkish;
            break;
        case SOManager::TarvelinLanguage::English:
            SOManager::DefaultLanguage = engine::SystemLanguage::English;
            break;
        // Auto lands here too, leaving the default language Unknown.
        default:
            SOManager::DefaultLanguage = engine::SystemLanguage::Unknown;
            break;
    }
    // Single touch is all the engine tracks; the root object lives for the whole run.
    Object()->KeepAcrossSceneLoads();

    // Without a factory the rest of the wake step still runs and MainContext() stays null.
    if (MakeContext)
        context_ = MakeContext(*Object());
    else
        base::Log::Error("Bootstrap: no main context to create");

    if (auto* overlay = Overlay.Get()) {
        auto& rect = overlay->Object()->Rect();
        rect.SetSizeDelta({static_cast<float>(GetScene().ScreenWidth()),
                           static_cast<float>(GetScene().ScreenHeight())});
        overlay->Object()->SetActive(false);
    }
}

void Bootstrap::Update() {
    // This tests for held, not pressed: a key held for 30 frames dispatches 30 times, so receivers
    // must cope with repeats.
    if (GetScene().BackKeyHeld() && BackSignalRef) BackSignalRef->Dispatch();
}

void Bootstrap::OnApplicationQuit() {
    if (OnApplicationQuited) OnApplicationQuited();
}

void Bootstrap::OnDestroy() {
    // The context was built on this object, so it is released while the object is being torn down,
    // not later.
    context_.reset();
}

}  // namespace kolvar::framework
