#pragma once
// The root component of the scene, on the root object "Bootstrap": its wake step copies the scene
// settings into the shared state, prepares the sprite library and the backgrounds, and creates the
// main context on itself (which binds everything and runs the init command). Every frame it
// raises BackSignal while the back key is held; at quit it runs OnApplicationQuited.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/LibraryManager.h"
#include "framework/SOManager.h"
#include "framework/SystemSignals.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/inject/Context.h"

namespace kolvar::framework {

class Bootstrap : public engine::View {
public:
    static constexpr const char* kObjectName = "Bootstrap";
    // Builds the main context on the root object; the application installs it.
    static inline std::function<std::unique_ptr<inject::Context>(inject::INode&)> MakeContext;

    int32_t VERSION_IOS = 0;
    int32_t VERSION_ANDROID = 0;
    SOManager::TarvelinLanguage LANGUAGE = SOManager::TarvelinLanguage::Auto;
    TextureFormat LibraryTextureFormat = TextureFormat::RGBA32;
    std::shared_ptr<IRadioPlayer> Player;
    base::Handle<engine::SceneObject> gameCanvas;
    base::Handle<engine::Image> BackgroundImage;
    base::Handle<engine::Image> BackgroundHeaderImage;
    base::Handle<engine::Image> ShadowImage;
    base::Handle<engine::Button> Overlay;
    std::function<void()> OnApplicationQuited = [] {};
    std::shared_ptr<BackSignal> BackSignalRef;

    void Inject(inject::Injector& in) override;
    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    inject::Context* MainContext() const { return context_.get(); }

private:
    std::unique_ptr<inject::Context> context_;
};

}  // namespace kolvar::framework
