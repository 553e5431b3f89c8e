/*
 * Gives UI tests a scene of 1000 by 1000 on which input can be played and its effects read back.
 * The event system and the driver share one frame loop and one input queue, so input pushed to the
 * queue takes effect when frames are run. Recorder turns the pointer calls it gets into strings
 * that can be compared in order. The input state and the default layout engine outlive a single
 * test, so the constructor resets the one and lends its measurer to the other.
 */
#pragma once
// A headless scene with a root canvas, the event system in the input phase and a test driver.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Canvas.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputState.h"
#include "platform/engine/ui/TextLayout.h"
#include "platform/engine/ui/UiTestDriver.h"

namespace kolvar::engine::testing {

// Records the pointer events it gets as "kind@x,y".
class Recorder : public Cloneable<Recorder>,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // Not owned; while it is null, events are dropped. Several recorders can share one log, told
    // apart by their tag.
    std::vector<std::string>* log = nullptr;
    std::string tag;
    bool drags = true;  // without it, only the non-drag kinds are handled (see NoDragRecorder)

    void Put(const char* kind, const PointerEventData& d) {
        // Coordinates are cut towards zero, so a click at 10.9,20.2 is logged as "click@10,20".
        if (log)
            log->push_back(tag + ":" + kind + "@" + std::to_string(int(d.position.x)) + "," +
                           std::to_string(int(d.position.y)));
    }
    void OnPointerEnter(const PointerEventData& d) override { Put("enter", d); }
    void OnPointerExit(const PointerEventData& d) override { Put("exit", d); }
    void OnPointerDown(const PointerEventData& d) override { Put("down", d); }
    void OnPointerUp(const PointerEventData& d) override { Put("up", d); }
    void OnPointerClick(const PointerEventData& d) override { Put("click", d); }
    void OnBeginDrag(const PointerEventData& d) override { Put("begindrag", d); }
    void OnDrag(const PointerEventData& d) override { Put("drag", d); }
    void OnEndDrag(const PointerEventData& d) override { Put("enddrag", d); }
};

class UiFixture : public ::testing::Test {
protected:
    // Members are built in declaration order, so scene must stay above loop and events, and loop
    // and queue above driver.
    UiFixture() : loop(scene), events(scene), driver(loop, queue) {
        scene.SetScreenSize(1000, 1000);
        events.Attach(loop, queue);
        InputState::Current().Reset();
        TextLayoutEngine::Default().SetMeasurer(&measurer);
        canvasObject = scene.CreateObject("Canvas");
        canvas = canvasObject->Add<Canvas>();
    }
    // The engine holds a raw pointer to a member of this fixture. It is cleared here because
    // members are destroyed right after this body.
    ~UiFixture() override { TextLayoutEngine::Default().SetMeasurer(nullptr); }

    // An object placed by its bottom-left corner in its parent, with an image to hit.
    SceneObject* Box(SceneObject* parent, std::string name, float x, float y, float w, float h,
                     bool image = true) {
        SceneObject* o = scene.CreateObject(std::move(name), parent);
        RectTransform& r = o->Rect();
        // With both anchors and the pivot at zero, the anchored position is the offset of the
        // lower left corner and the size delta is the plain size.
        r.SetAnchors({0, 0}, {0, 0});
        r.SetPivot({0, 0});
        r.SetAnchoredPosition({x, y});
        r.SetSizeDelta({w, h});
        if (image) o->Add<Image>();
        return o;
    }

    Scene scene;
    FrameLoop loop;
    InputQueue queue;
    EventSystem events;
    UiTestDriver driver;
    FixedTextMeasurer measurer;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace kolvar::engine::testing
