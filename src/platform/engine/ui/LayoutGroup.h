#pragma once
// Layout groups place the active children of their object in sibling order: in a row
// (horizontal), a column (vertical) or a grid, inside the padding and with spacing. Children
// that ignore layout are skipped. Groups are layout elements too (their preferred size is their
// content's), so a size fitter or a parent group can size them.

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/ILayoutController.h"
#include "platform/engine/ILayoutElement.h"
#include "platform/engine/Vector.h"
#include "platform/engine/ui/Alignment.h"
#include "platform/engine/ui/LayoutMath.h"

namespace kolvar::engine {

class RectTransform;
class SceneObject;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Min, preferred and flexible sizes of an object from its layout elements (the highest priority
// with an opinion wins per value); none when it ignores layout.
bool LayoutSizes(const SceneObject& object, AxisItem& width, AxisItem& height,
                 bool honourIgnore = true);

class LayoutGroupBase : public Component, public ILayoutController, public ILayoutElement {
public:
    const Padding& GetPadding() const { return padding_; }
    void SetPadding(Padding p) {
        padding_ = p;
        Dirty();
    }
    Alignment ChildAlignment() const { return alignment_; }
    void SetChildAlignment(Alignment a) {
        alignment_ = a;
        Dirty();
    }

    void RebuildLayout() override;
    // Places the children in the current rectangle.
    virtual void Arrange() = 0;
    // The group's min, preferred and flexible sizes on both axes, from one walk over its children.
    virtual void ContentSizes(AxisItem& width, AxisItem& height) const = 0;

protected:
    void OnEnable() override { Dirty(); }
    void OnDisable() override { Dirty(); }
    void Dirty();
    struct Child {
        RectTransform* rect;
        AxisItem width, height;
    };
    // The children that take part, with their sizes, into out.
    void LayoutChildren(std::vector<Child>& out) const;
    // Puts a child at pos from the left (axis 0) or top (axis 1) edge, with that size.
    static void Place(RectTransform& child, int axis, float pos, float size);

    Padding padding_;
    Alignment alignment_ = Alignment::UpperLeft;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroupBase {
public:
    float Spacing() const { return spacing_; }
    void SetSpacing(float s) {
        spacing_ = s;
        Dirty();
    }
    bool ChildControlWidth() const { return control_[0]; }
    bool ChildControlHeight() const { return control_[1]; }
    void SetChildControlWidth(bool v) {
        control_[0] = v;
        Dirty();
    }
    void SetChildControlHeight(bool v) {
        control_[1] = v;
        Dirty();
    }
    bool ChildForceExpandWidth() const { return expand_[0]; }
    bool ChildForceExpandHeight() const { return expand_[1]; }
    void SetChildForceExpandWidth(bool v) {
        expand_[0] = v;
        Dirty();
    }
    void SetChildForceExpandHeight(bool v) {
        expand_[1] = v;
        Dirty();
    }

    void Arrange() override;
    void ContentSizes(AxisItem& width, AxisItem& height) const override;
    float MinWidth() const override { return Size(0).min; }
    float MinHeight() const override { return Size(1).min; }
    float PreferredWidth() const override { return Size(0).preferred; }
    float PreferredHeight() const override { return Size(1).preferred; }
    float FlexibleWidth() const override { return Size(0).flexible; }
    float FlexibleHeight() const override { return Size(1).flexible; }

protected:
    explicit HorizontalOrVerticalLayoutGroup(int mainAxis) : main_(mainAxis) {}
    AxisParams Params(int axis, float available) const;
    static void Items(const std::vector<Child>& children, int axis, std::vector<AxisItem>& out);
    AxisItem Size(int axis) const;

    int main_;
    float spacing_ = 0;
    std::array<bool, 2> control_{false, false};
    std::array<bool, 2> expand_{false, false};
};

class HorizontalLayoutGroup
    : public Cloneable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    HorizontalLayoutGroup() : Cloneable(0) {}
    HorizontalLayoutGroup(const HorizontalLayoutGroup&) = default;
};

class VerticalLayoutGroup : public Cloneable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    VerticalLayoutGroup() : Cloneable(1) {}
    VerticalLayoutGroup(const VerticalLayoutGroup&) = default;
};

class GridLayoutGroup : public Cloneable<GridLayoutGroup, LayoutGroupBase> {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 CellSize() const { return cell_; }
    void SetCellSize(Vector2 s) {
        cell_ = s;
        Dirty();
    }
    Vector2 Spacing() const { return spacing_; }
    void SetSpacing(Vector2 s) {
        spacing_ = s;
        Dirty();
    }
    Constraint GetConstraint() const { return constraint_; }
    void SetConstraint(Constraint c) {
        constraint_ = c;
        Dirty();
    }
    int ConstraintCount() const { return count_; }
    void SetConstraintCount(int n) {
        count_ = n < 1 ? 1 : n;
        Dirty();
    }

    void Arrange() override;
    void ContentSizes(AxisItem& width, AxisItem& height) const override;
    float PreferredWidth() const override;
    float PreferredHeight() const override;
    float MinWidth() const override { return PreferredWidth(); }
    float MinHeight() const override { return PreferredHeight(); }

private:
    // Columns and rows for n children in the current width.
    std::pair<int, int> Grid(int n) const;

    Vector2 cell_{100, 100};
    Vector2 spacing_{};
    Constraint constraint_ = Constraint::Flexible;
    int count_ = 2;
};

}  // namespace kolvar::engine
