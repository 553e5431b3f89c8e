/*
 * Holds sizes that layout groups read through ILayoutElement and asks for a new layout whenever
 * one of them is set. The setters store first and then call Changed(), without comparing, so
 * setting an equal value also asks for a rebuild. Enabling and disabling the component go the same
 * way.
 */
#pragma once
// Fixed layout sizes for an object, read by the layout groups. Unset values are -1.

#include "platform/engine/Component.h"
#include "platform/engine/ILayoutElement.h"

namespace kolvar::engine {

class LayoutElement : public Cloneable<LayoutElement>, public ILayoutElement {
public:
    float MinWidth() const override { return minWidth_; }
    float MinHeight() const override { return minHeight_; }
    float PreferredWidth() const override { return preferredWidth_; }
    float PreferredHeight() const override { return preferredHeight_; }
    float FlexibleWidth() const override { return flexibleWidth_; }
    float FlexibleHeight() const override { return flexibleHeight_; }
    int LayoutPriority() const override { return priority_; }
    bool IgnoreLayout() const override { return ignoreLayout_; }

    void SetMinWidth(float v) {
        minWidth_ = v;
        Changed();
    }
    void SetMinHeight(float v) {
        minHeight_ = v;
        Changed();
    }
    void SetPreferredWidth(float v) {
        preferredWidth_ = v;
        Changed();
    }
    void SetPreferredHeight(float v) {
        preferredHeight_ = v;
        Changed();
    }
    void SetFlexibleWidth(float v) {
        flexibleWidth_ = v;
        Changed();
    }
    void SetFlexibleHeight(float v) {
        flexibleHeight_ = v;
        Changed();
    }
    void SetLayoutPriority(int v) {
        priority_ = v;
        Changed();
    }
    void SetIgnoreLayout(bool v) {
        ignoreLayout_ = v;
        Changed();
    }

protected:
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

private:
    void Changed();

    // Each size stands alone: with only the preferred width set to 120, the other five stay at -1
    // and leave the choice to other components on the object.
    float minWidth_ = -1;
    float minHeight_ = -1;
    float preferredWidth_ = -1;
    float preferredHeight_ = -1;
    float flexibleWidth_ = -1;
    float flexibleHeight_ = -1;
    // One above the interface's default of 0, so a value set here wins over a component that keeps
    // that default.
    int priority_ = 1;
    bool ignoreLayout_ = false;
};

}  // namespace kolvar::engine
