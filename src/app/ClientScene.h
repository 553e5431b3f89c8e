#pragma once
// The scene of the client: the root object "Bootstrap" with its canvas, backgrounds and clips,
// and its root component, whose wake step builds the main context. The same scene serves the
// executable, the tests and the benchmarks.

#include <functional>

#include "framework/Bootstrap.h"
#include "platform/engine/Scene.h"

namespace kolvar::app {

// The card game's canvas draws above the main one (the board over the table screen); what the
// main context shows over the board sorts higher with a canvas of its own.
inline constexpr int kCardGameSortingOrder = 1;

struct ClientSceneSettings {
    framework::SOManager::TarvelinLanguage language = framework::SOManager::TarvelinLanguage::Auto;
    int32_t versionAndroid = 1;
    bool withCanvas = true;
    // Runs on the root component before it wakes (tests adjust fields here).
    std::function<void(framework::Bootstrap&)> adjust;
};

// Registers the layout components of the client once (framework views, stand-in views).
void RegisterClientComponents();

// Builds the root object and wakes it; the main context exists when this returns.
framework::Bootstrap* BuildClientScene(engine::Scene& scene,
                                       const ClientSceneSettings& settings = {});

}  // namespace kolvar::app
