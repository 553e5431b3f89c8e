#pragma once
// Small components layouts carry: pointer events handed to callbacks, step buttons of a scroll bar,
// a carousel that enlarges its middle item, a watcher of the screen's aspect ratio, and the
// soft-keyboard share of the screen. (The on/off switch and the key/value holder are the
// engine's UISwitcher and UIItemValue.)

#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/PointerEvents.h"
#include "platform/engine/ui/ScrollRect.h"
#include "platform/engine/ui/Scrollbar.h"
#include "platform/standins/KeyboardHeight.h"

namespace kolvar::framework {

class UIPointerHandlers : public engine::Cloneable<UIPointerHandlers>,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler,
                          public engine::IPointerClickHandler,
                          public engine::IPointerEnterHandler,
                          public engine::IPointerExitHandler {
public:
    using Callback = std::function<void(const engine::PointerEventData&)>;
    Callback PointerDown = [](const engine::PointerEventData&) {};
    Callback PointerUp = [](const engine::PointerEventData&) {};
    Callback PointerClick = [](const engine::PointerEventData&) {};
    Callback PointerEnter = [](const engine::PointerEventData&) {};
    Callback PointerExit = [](const engine::PointerEventData&) {};

    void OnPointerDown(const engine::PointerEventData& d) override { Call(PointerDown, d); }
    void OnPointerUp(const engine::PointerEventData& d) override { Call(PointerUp, d); }
    void OnPointerClick(const engine::PointerEventData& d) override { Call(PointerClick, d); }
    void OnPointerEnter(const engine::PointerEventData& d) override { Call(PointerEnter, d); }
    void OnPointerExit(const engine::PointerEventData& d) override { Call(PointerExit, d); }

private:
    static void Call(const Callback& c, const engine::PointerEventData& d) {
        if (c) c(d);
    }
};

class ScrollBarButtons : public engine::Cloneable<ScrollBarButtons> {
public:
    base::Handle<engine::Button> UpButton;
    base::Handle<engine::Button> DownButton;
    void Start() override;
    void Step(float sign);

private:
    base::Handle<engine::Scrollbar> bar_;
};

class ScrollRectHorizontalSnap : public engine::Cloneable<ScrollRectHorizontalSnap> {
public:
    static constexpr float kSelectedScale = 1.0f;
    static constexpr float kOtherScale = 0.8f;
    static constexpr double kSeconds = 0.2;
    void Update() override;
    int Selected() const { return selected_; }

private:
    int selected_ = -1;
};

class CanvasRatioManager : public engine::Cloneable<CanvasRatioManager> {
public:
    static inline std::string ratio;
    static std::string RatioFor(float aspect);
    void Start() override { Check(); }
    void Update() override { Check(); }

private:
    void Check();
    float lastAspect_ = -1;
};

struct KeyboardHelper {
    // The platform's keyboard source; the desktop has none (0).
    static inline standins::IKeyboardHeightSource* Source = nullptr;
    static float getKeyboardHeightRatio() {
        return Source ? Source->GetKeyboardHeightRatio() : 0.0f;
    }
};

}  // namespace kolvar::framework
