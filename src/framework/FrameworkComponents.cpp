/*
 * Ties the names used in layouts to the framework's component types and their fields, and gives
 * the switches their source of sprites. Everything goes into one global registry, so this has to
 * run before a layout that names one of these types is built.
 */
#include "framework/FrameworkComponents.h"

#include "framework/AlertView.h"
#include "framework/LazyLoading.h"
#include "framework/LibraryManager.h"
#include "framework/Widgets.h"
#include "platform/engine/ui/ComponentRegistry.h"
#include "platform/engine/ui/UISwitcher.h"

namespace kolvar::framework {

void RegisterFrameworkComponents() {
    auto& registry = engine::ComponentRegistry::Global();
    // The switches draw from the sprite library (its borders, its name checks).
    engine::UISwitcher::SpriteSource() = [](const std::string& name) {
        // The library is asked at each call and nothing is captured, so this can be installed
        // before the sprites are loaded.
        return LibraryManager::getSprite(name);
    };
    // The quoted names are the link to the layouts: renaming a C++ field is free, but changing a
    // string here breaks the layouts that use it.
    registry.Register<AlertView>("AlertView")
        .Ref("Text", &AlertView::Text)
        .Ref("TextStore", &AlertView::TextStore)
        .Ref("ButtonContainer", &AlertView::ButtonContainer)
        .Ref("RedButtonTemplate", &AlertView::RedButtonTemplate)
        .Ref("GreenButtonTemplate", &AlertView::GreenButtonTemplate)
        .Ref("Overlay", &AlertView::Overlay)
        .Ref("StoreButton", &AlertView::StoreButton)
        .Ref("CloseButton", &AlertView::CloseButton)
        .Ref("Background", &AlertView::Background)
        .Ref("BackgroundStore", &AlertView::BackgroundStore)
        .RefList<engine::SceneObject>("Icon",
                                      [](AlertView& v, std::vector<engine::SceneObject*> icons) {
                                          // Cleared first so that the layout's list replaces the
                                          // old icons instead of adding to them. Handles are
                                          // stored because an icon may be destroyed before the
                                          // view.
                                          v.Icon.clear();
                                          for (auto* icon : icons)
                                              v.Icon.push_back(base::MakeHandle(icon));
                                      });
    registry.Register<LoadingView>("LoadingView").Ref("Text", &LoadingView::Text);
    registry.Register<LazyLoadingObserverView>("LazyLoadingObserverView");
    registry.Register<UIPointerHandlers>("UIPointerHandlers");
    registry.Register<ScrollBarButtons>("ScrollBarButtons")
        .Ref("UpButton", &ScrollBarButtons::UpButton)
        .Ref("DownButton", &ScrollBarButtons::DownButton);
    registry.Register<ScrollRectHorizontalSnap>("ScrollRectHorizontalSnap");
    registry.Register<CanvasRatioManager>("CanvasRatioManager");
    registry.Register<SpriteManager>("SpriteManager")
        .Member("AssetName", &SpriteManager::AssetName);
}

}  // namespace kolvar::framework
