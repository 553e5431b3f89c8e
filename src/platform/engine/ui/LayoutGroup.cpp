/*
 * Measures and positions the children of row, column and grid groups. LayoutSizes reduces an
 * object's layout elements to one AxisItem per axis; LayoutChildren does this for each child that
 * takes part, and the group then either works out its own size in ContentSizes or writes the child
 * rectangles through Place in Arrange. Measuring recurses: a child that is itself a group answers
 * through its own ContentSizes, so sizes come up from the deepest level. RebuildLayout has to fit
 * the object before arranging, since Arrange reads the current rectangle. Temporary lists come
 * from Scratch and are shared per thread.
 */
#include "platform/engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/engine/RectTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/ContentSizeFitter.h"

namespace kolvar::engine {
namespace {

// A list reused from one layout pass to the next, one per nesting level (a group's sizes ask its
// children's groups for theirs), so rows that are laid out again allocate nothing.
template <typename T>
class Scratch {
public:
    // Claims the next level of the lists for this T and thread, making it on first use. Clearing
    // keeps the capacity from earlier passes.
    Scratch() : lists_(Lists()) {
        // A deque: a deeper level added while this one is held leaves it where it is.
        if (lists_.depth == lists_.levels.size()) lists_.levels.emplace_back();
        list_ = &lists_.levels[lists_.depth++];
        list_->clear();
    }
    // Lowering the depth is enough because scoped objects end in reverse order of creation.
    // Copying is deleted since a copy's destructor would lower it a second time.
    ~Scratch() { --lists_.depth; }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::vector<T>& operator*() { return *list_; }
    std::vector<T>* operator->() { return list_; }

private:
    struct Levels {
        std::deque<std::vector<T>> levels;
        size_t depth = 0;
    };
    static Levels& Lists() {
        thread_local Levels lists;
        return lists;
    }
    Levels& lists_;
    std::vector<T>* list_;
};

}  // namespace

bool LayoutSizes(const SceneObject& object, AxisItem& width, AxisItem& height, bool honourIgnore) {
    // Six values per layout element; a group computes its own in one walk over its children.
    struct Values {
        float v[6];
        int priority;
    };
    Values found[8];
    size_t n = 0;
    // At most eight enabled elements count, in component order, which lets the values live in a
    // fixed array on the stack.
    for (size_t i = 0; i < object.ComponentCount() && n < 8; ++i) {
        Component* c = object.ComponentAt(i);
        if (!c || c->IsDestroying() || !c->Enabled()) continue;
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (!e) continue;
        // Width and height stay unwritten when the object opts out, so callers must test the
        // result first.
        if (honourIgnore && e->IgnoreLayout()) return false;
        Values& val = found[n++];
        val.priority = e->LayoutPriority();
        // Asking a group through the six getters would walk its children six times, and nesting
        // multiplies that: 36 walks for a group inside a group.
        if (auto* g = dynamic_cast<LayoutGroupBase*>(c)) {
            AxisItem w, h;
            g->ContentSizes(w, h);
            val = {{w.min, w.preferred, w.flexible, h.min, h.preferred, h.flexible}, val.priority};
        } else {
            val.v[0] = e->MinWidth();
            val.v[1] = e->PreferredWidth();
            val.v[2] = e->FlexibleWidth();
            val.v[3] = e->MinHeight();
            val.v[4] = e->PreferredHeight();
            val.v[5] = e->FlexibleHeight();
        }
    }
    float out[6];
    for (int k = 0; k < 6; ++k) {
        float value = -1;
        int priority = -1000000;
        for (size_t i = 0; i < n; ++i) {
            float v = found[i].v[k];
            // A negative value means no opinion. With preferred -1 at priority 1 and 80 at
            // priority 0 the result is 80; two opinions at the same priority give the larger.
            if (v < 0) continue;
            if (found[i].priority > priority) {
                priority = found[i].priority;
                value = v;
            } else if (found[i].priority == priority) {
                value = std::max(value, v);
            }
        }
        out[k] = value < 0 ? 0.0f : value;
    }
    Vector2 size = object.Rect().Size();
    width = {out[0], out[1], out[2], size.x};
    height = {out[3], out[4], out[5], size.y};
    return true;
}

// ---- base

void LayoutGroupBase::Dirty() {
    if (Object()) Object()->Rect().MarkLayoutDirty();
}

void LayoutGroupBase::RebuildLayout() {
    if (!IsActiveAndEnabled()) return;
    if (auto* fitter = Object()->Find<ContentSizeFitter>(); fitter && fitter->IsActiveAndEnabled())
        fitter->FitNow();
    Arrange();
}

void LayoutGroupBase::LayoutChildren(std::vector<Child>& out) const {
    out.clear();
    const SceneObject* o = Object();
    if (!o) return;
    for (size_t i = 0; i < o->ChildCount(); ++i) {
        SceneObject* c = o->Child(i);
        if (!c || !c->ActiveSelf() || c->IsDestroying()) continue;
        Child child{&c->Rect(), {}, {}};
        if (!LayoutSizes(*c, child.width, child.height)) continue;
        out.push_back(child);
    }
}

void LayoutGroupBase::Place(RectTransform& child, int axis, float pos, float size) {
    Vector2 amin = child.AnchorMin(), amax = child.AnchorMax();
    Vector2 delta = child.SizeDelta();
    Vector2 ap = child.AnchoredPosition();
    Vector2 pivot = child.Pivot();
    if (axis == 0) {
        // With both anchors on the left edge SizeDelta is the width itself, and the position is
        // that of the pivot: pos 10, size 40 and pivot 0.5 give 30.
        amin.x = amax.x = 0;
        delta.x = size;
        ap.x = pos + size * pivot.x;
    } else {
        // Here y grows upwards while pos counts down from the top edge, hence the signs: pos 10,
        // size 40 and pivot 0.5 give -30, and pivot 1 gives -10.
        amin.y = amax.y = 1;
        delta.y = size;
        ap.y = -pos - size * (1 - pivot.y);
    }
    // Unchanged values are not written back, so a repeated pass with the same result calls no
    // setter on the child.
    if (amin != child.AnchorMin() || amax != child.AnchorMax()) child.SetAnchors(amin, amax);
    if (delta != child.SizeDelta()) child.SetSizeDelta(delta);
    if (ap != child.AnchoredPosition()) child.SetAnchoredPosition(ap);
}

// ---- horizontal and vertical

AxisParams HorizontalOrVerticalLayoutGroup::Params(int axis, float available) const {
    AxisParams p;
    p.available = available;
    p.paddingStart = axis == 0 ? padding_.left : padding_.top;
    p.paddingEnd = axis == 0 ? padding_.right : padding_.bottom;
    p.spacing = spacing_;
    // Slots on axis 1 are counted from the top, so the vertical factor is turned round.
    p.alignment = axis == 0 ? AlignmentX(alignment_) : 1 - AlignmentY(alignment_);
    p.controlSize = control_[size_t(axis)];
    p.forceExpand = expand_[size_t(axis)];
    p.stacked = axis == main_;
    return p;
}

void HorizontalOrVerticalLayoutGroup::Items(const std::vector<Child>& children, int axis,
                                            std::vector<AxisItem>& out) {
    out.clear();
    for (const Child& c : children) out.push_back(axis == 0 ? c.width : c.height);
}

AxisItem HorizontalOrVerticalLayoutGroup::Size(int axis) const {
    AxisItem w, h;
    ContentSizes(w, h);
    return axis == 0 ? w : h;
}

void HorizontalOrVerticalLayoutGroup::ContentSizes(AxisItem& width, AxisItem& height) const {
    Scratch<Child> children;
    Scratch<AxisItem> items;
    LayoutChildren(*children);
    Items(*children, 0, *items);
    // GroupSize does not read the available space, so 0 will do for both axes.
    width = GroupSize(*items, Params(0, 0));
    Items(*children, 1, *items);
    height = GroupSize(*items, Params(1, 0));
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    Scratch<Child> children;
    Scratch<AxisItem> items;
    Scratch<AxisSlot> slots;
    LayoutChildren(*children);
    Vector2 size = Object()->Rect().Size();
    for (int axis = 0; axis < 2; ++axis) {
        // Child sizes were measured once, before either axis is placed. Items and slots keep the
        // order of children, so index i means the same child in all three lists.
        Items(*children, axis, *items);
        ComputeAxis(*items, Params(axis, axis == 0 ? size.x : size.y), *slots);
        for (size_t i = 0; i < children->size(); ++i)
            Place(*(*children)[i].rect, axis, (*slots)[i].position, (*slots)[i].size);
    }
}

// ---- grid

std::pair<int, int> GridLayoutGroup::Grid(int n) const {
    if (n <= 0) return {0, 0};
    int cols = 1;
    if (constraint_ == Constraint::FixedColumnCount) {
        cols = count_;
    } else if (constraint_ == Constraint::FixedRowCount) {
        // Rounds up: 7 children in 3 rows need 3 columns. The count is a ceiling, since 4 children
        // with a count of 3 give 2 columns and only 2 rows. SetConstraintCount keeps the divisor
        // at 1 or more.
        cols = (n + count_ - 1) / count_;
    } else {
        float width = Object() ? Object()->Rect().Width() : 0;
        float inner = width - padding_.left - padding_.right;
        // A row of c columns has c cells but c - 1 gaps, so one gap is added to the inner width
        // before dividing: (320 + 10) / (100 + 10) gives 3. The 0.001 keeps an exact fit from
        // losing a column to rounding.
        cols = std::max(1, int(std::floor((inner + spacing_.x + 0.001f) / (cell_.x + spacing_.x))));
    }
    cols = std::clamp(cols, 1, n);
    int rows = (n + cols - 1) / cols;
    return {cols, rows};
}

void GridLayoutGroup::ContentSizes(AxisItem& width, AxisItem& height) const {
    float w = PreferredWidth(), h = PreferredHeight();
    width = {w, w, 0, w};
    height = {h, h, 0, h};
}

float GridLayoutGroup::PreferredWidth() const {
    Scratch<Child> children;
    LayoutChildren(*children);
    const int n = int(children->size());
    // A flexible grid asks for all its children in one row, so its preferred width does not depend
    // on its current width: 5 cells of 100 with spacing 10 prefer 540.
    int cols = constraint_ == Constraint::Flexible ? n : Grid(n).first;
    if (cols == 0) return padding_.left + padding_.right;
    return padding_.left + padding_.right + cols * cell_.x + (cols - 1) * spacing_.x;
}

float GridLayoutGroup::PreferredHeight() const {
    Scratch<Child> children;
    LayoutChildren(*children);
    const int n = int(children->size());
    // For a flexible grid the rows follow from the width the rectangle has now, so the width has
    // to be settled before the height is asked for.
    int rows = Grid(n).second;
    if (rows == 0) return padding_.top + padding_.bottom;
    return padding_.top + padding_.bottom + rows * cell_.y + (rows - 1) * spacing_.y;
}

void GridLayoutGroup::Arrange() {
    Scratch<Child> children;
    LayoutChildren(*children);
    auto [cols, rows] = Grid(int(children->size()));
    if (cols == 0) return;
    Vector2 size = Object()->Rect().Size();
    float blockW = cols * cell_.x + (cols - 1) * spacing_.x;
    float blockH = rows * cell_.y + (rows - 1) * spacing_.y;
    float innerW = size.x - padding_.left - padding_.right;
    float innerH = size.y - padding_.top - padding_.bottom;
    // The block of cells is aligned as a whole, so a short last row still starts at the block's
    // left edge. An inner width of 400 and a block of 320 at factor 0.5 shift it by 40.
    float x0 = padding_.left + (innerW - blockW) * AlignmentX(alignment_);
    float y0 = padding_.top + (innerH - blockH) * (1 - AlignmentY(alignment_));
    for (size_t i = 0; i < children->size(); ++i) {
        // Fills row by row: with 3 columns, child 4 goes to column 1 of row 1, all counted from 0.
        int col = int(i) % cols, row = int(i) / cols;
        Place(*(*children)[i].rect, 0, x0 + col * (cell_.x + spacing_.x), cell_.x);
        Place(*(*children)[i].rect, 1, y0 + row * (cell_.y + spacing_.y), cell_.y);
    }
}

}  // namespace kolvar::engine
