/*
 * Builds the object tree the client runs on: a main root with sounds, canvas and bootstrap, then a
 * second root for the card game. Component registration and the static hooks come first. Each root
 * is created inactive, given its components and settings, and activated only when complete, so
 * nothing on it wakes half configured. The main root is activated before the card game's is built,
 * because the latter needs the main context.
 */
#include "app/ClientScene.h"

#include "app/MainContext.h"
#include "app/standins/SplashView.h"
#include "app/standins/StandInStore.h"
#include "cardgame/GameView.h"
#include "cardgame/KolvarBootstrap.h"
#include "cardgame/KolvarComponents.h"
#include "cardgame/KolvarSounds.h"
#include "chat/ChatComponents.h"
#include "chat/IngameChatComponents.h"
#include "framework/AlertView.h"
#include "framework/Audio.h"
#include "framework/FrameworkComponents.h"
#include "lobby/LobbyComponents.h"
#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasScaler.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/standins/RadioPlayer.h"
#include "signin/SigninViews.h"
#include "table/TableComponents.h"
#include "table/TablePanelViews.h"

namespace kolvar::app {

void RegisterClientComponents() {
    static bool done = false;
    // RunClient registers before it builds the scene, and BuildClientScene registers again; the
    // flag makes the second call do nothing. It is a plain bool, so calls are expected from one
    // thread.
    if (done) return;
    done = true;
    framework::RegisterFrameworkComponents();
    signin::RegisterSigninComponents();
    table::RegisterTableComponents();
    cardgame::RegisterKolvarComponents();
    cardgame::RegisterBoardComponents();
    lobby::RegisterLobbyComponents();
    chat::RegisterChatComponents();
    table::RegisterTablePanelComponents();
    chat::RegisterIngameChatComponents();
    framework::AlertViewMediator::OpenStore = [](framework::IViewManagerService& views) {
        views.Create<PurchaseView>();
    };
    // The factory returns the base type, so the framework can create this program's Context
    // without knowing its class. It is set before BuildClientScene adds a Bootstrap.
    framework::Bootstrap::MakeContext =
        [](inject::INode& node) -> std::unique_ptr<inject::Context> {
        return std::make_unique<Context>(node);
    };
}

namespace {

engine::SceneObject* FullScreen(engine::Scene& scene, const char* name,
                                engine::SceneObject* parent) {
    engine::SceneObject* o = scene.CreateObject(name, parent);
    // Anchors at opposite corners with no size delta make the object follow its parent's rectangle
    // at any size.
    o->Rect().SetAnchors({0, 0}, {1, 1});
    o->Rect().SetSizeDelta({0, 0});
    return o;
}

// The card game's root, woken once the main context exists. Its canvas draws above the main one
// (the board over the table screen); dialogs of the main canvas that must cover it, such as
// alerts, sort higher with canvases of their own.
void BuildCardGameRoot(engine::Scene& scene, const ClientSceneSettings& settings) {
    engine::SceneObject* root =
        scene.CreateObject(cardgame::KolvarBootstrap::kObjectName, nullptr, false);
    if (settings.withCanvas) {
        root->Add<engine::Canvas>()->SetSortingOrder(kCardGameSortingOrder);
        // Same reference resolution and match as the main canvas, so both scale alike; change them
        // together.
        auto* scaler = root->Add<engine::CanvasScaler>();
        scaler->SetReferenceResolution({1280, 720});
        scaler->SetMatchWidthOrHeight(0.5f);
    }
    root->Add<cardgame::KolvarBootstrap>();
    root->SetActive(true);
}
}  // namespace

// The returned pointer belongs to the root object and dies with it; RunClient destroys that root
// by name before the renderer goes. Without a canvas, the image, overlay and canvas handles are
// not set here.
framework::Bootstrap* BuildClientScene(engine::Scene& scene, const ClientSceneSettings& settings) {
    RegisterClientComponents();
    engine::SceneObject* root =
        scene.CreateObject(framework::Bootstrap::kObjectName, nullptr, false);
    auto* sounds = root->Add<framework::Sounds>();
    sounds->UseDefaultClips();
    // The card game's clips sit beside the shared ones.
    root->Add<cardgame::KolvarSounds>()->UseDefaultClips();

    framework::Bootstrap* bootstrap = nullptr;
    engine::SceneObject* canvasObject = nullptr;
    if (settings.withCanvas) {
        // The canvas sits on the root object itself: the renderer only reaches canvases through
        // canvas-holding ancestors or scene roots.
        canvasObject = root;
        canvasObject->Add<engine::Canvas>();
        auto* scaler = canvasObject->Add<engine::CanvasScaler>();
        scaler->SetReferenceResolution({1280, 720});
        scaler->SetMatchWidthOrHeight(0.5f);
    }
    bootstrap = root->Add<framework::Bootstrap>();
    if (canvasObject) {
        // Backgrounds sit at the bottom of the canvas; every view is created after them.
        auto* background = FullScreen(scene, "Background", canvasObject)->Add<engine::Image>();
        background->SetType(engine::Image::Type::Sliced);
        background->SetRaycastTarget(false);
        auto* shadow = FullScreen(scene, "Shadow", canvasObject)->Add<engine::Image>();
        shadow->SetRaycastTarget(false);
        engine::SceneObject* headerObject = scene.CreateObject("Header", canvasObject, false);
        // A strip across the top edge: full parent width, 120 high, hanging down from its top
        // pivot. In a parent 720 high it covers 600 to 720 measured from the bottom.
        headerObject->Rect().SetAnchors({0, 1}, {1, 1});
        headerObject->Rect().SetPivot({0.5f, 1});
        headerObject->Rect().SetSizeDelta({0, 120});
        auto* header = headerObject->Add<engine::Image>();
        header->SetRaycastTarget(false);
        engine::SceneObject* overlayObject = scene.CreateObject("Overlay", canvasObject, false);
        // The clear image draws nothing but gives the button a surface. Unlike the images above,
        // its raycast target is not switched off.
        overlayObject->Add<engine::Image>()->SetColour(engine::Colour::Clear());
        auto* overlay = overlayObject->Add<engine::Button>();
        bootstrap->BackgroundImage = base::MakeHandle(background);
        bootstrap->ShadowImage = base::MakeHandle(shadow);
        bootstrap->BackgroundHeaderImage = base::MakeHandle(header);
        bootstrap->Overlay = base::MakeHandle(overlay);
        bootstrap->gameCanvas = base::MakeHandle(canvasObject);
    }
    bootstrap->LANGUAGE = settings.language;
    bootstrap->VERSION_ANDROID = settings.versionAndroid;
    // The desktop's radio keeps its state and plays nothing; tests may replace it.
    bootstrap->Player = std::make_shared<standins::LocalRadioPlayer>();
    // Runs last before activation, so it can replace anything set above, such as the language or
    // the radio player, before the bootstrap wakes.
    if (settings.adjust) settings.adjust(*bootstrap);
    root->SetActive(true);
    // Read back through the handle, as adjust may have replaced it; it is empty when no canvas was
    // built and none was supplied.
    if (auto* header = bootstrap->BackgroundHeaderImage.Get()) {
        header->SetType(engine::Image::Type::Sliced);
        header->SetSprite(framework::SpriteHelper::ToSprite("Game-Background-Header"));
    }
    BuildCardGameRoot(scene, settings);
    return bootstrap;
}

}  // namespace kolvar::app
