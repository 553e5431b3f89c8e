#pragma once
// Base of view components: the part of a screen that a mediator serves. At its start the view
// registers with mediation; later activity changes, its destruction (before its own destroy
// hook) and the per-frame hooks reach its mediator while the view is active.
// Copyable views derive from Cloneable<TheView, View>.

#include "platform/engine/Component.h"
#include "platform/inject/ViewNode.h"

namespace kolvar::engine {

class View : public Component, public inject::IView {
public:
    View() { WantEngineFrameHooks(); }
    // A copy has no mediator of its own until it starts.
    View(const View& other);

    inject::INode* ViewNode() const override;
    bool ViewActiveInHierarchy() const override;

protected:
    void EngineStarting() override;
    void EngineLiveChanged(bool live) override;
    void EngineDestroying(bool wasLive) override;
    void EngineUpdate() override;
    void EngineLateUpdate() override;
    void EnginePause(bool paused) override;

private:
    bool registered_ = false;
};

}  // namespace kolvar::engine
