#pragma once
// What a layout group asks of a child: its minimum, preferred and flexible sizes. Negative means
// "no opinion". Components that know their content (texts, images) implement it; LayoutElement
// sets fixed values. Of several on one object the highest priority wins per value.

namespace kolvar::engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float MinWidth() const { return -1; }
    virtual float MinHeight() const { return -1; }
    virtual float PreferredWidth() const { return -1; }
    virtual float PreferredHeight() const { return -1; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float FlexibleHeight() const { return -1; }
    virtual int LayoutPriority() const { return 0; }
    // True takes the object out of its parent's layout.
    virtual bool IgnoreLayout() const { return false; }
};

}  // namespace kolvar::engine
