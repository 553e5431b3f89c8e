#pragma once
// A vertical list of any number of records of varying height that keeps row objects only for the
// rows in view, plus one. It sits beside a ScrollRect; rows are copies of a template placed under
// the scroll view's content, top to bottom. The owner keeps the records and is told when a row is
// bound to a record (shown, or reused for another one), when a shown row's index shifted, before a
// measured height is applied and when the viewport changed size. Measuring sizes a row by its
// content: the row's content-size fitter is on only while the row is marked for a rebuild.
// Pulling the list down past its top by more than the threshold shows the pull indicator; the
// release then calls OnPullReleased. A wheel turn towards the top that leaves the list at its top
// counts as such a pull, once each time the list arrives there.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Vector.h"
#include "platform/engine/ui/PointerEvents.h"

namespace kolvar::engine {

class ScrollRect;
class RecyclingRow;

class IRecyclingListOwner {
public:
    virtual ~IRecyclingListOwner() = default;
    virtual void OnBindRow(RecyclingRow& row, int index) = 0;
    virtual void OnRowIndexShifted(RecyclingRow& row, int /*oldIndex*/, int newIndex) {
        OnBindRow(row, newIndex);
    }
    // Whether the record's row must be measured again (its content changed since it was last
    // measured); a measuring pass skips the rows whose records say no.
    virtual bool RowHasPendingSizeChange(int /*index*/) const { return true; }
    // Called for every measured row, also when its height stays.
    virtual void OnBeforeRowHeightApplied(RecyclingRow& /*row*/, int /*index*/, float /*height*/) {}
    virtual void OnViewportSizeChanged(Vector2 /*size*/) {}
    virtual void OnPullReleased(int /*sign*/) {}
};

// The holder component on each row copy.
class RecyclingRow : public Cloneable<RecyclingRow> {
public:
    int Index() const { return index_; }
    bool MarkedForRebuild() const { return marked_; }
    void MarkForRebuild() { marked_ = true; }
    void UnmarkForRebuild() { marked_ = false; }

private:
    friend class RecyclingList;
    int index_ = -1;
    bool marked_ = false;
};

class RecyclingList : public Cloneable<RecyclingList>, public IScrollHandler {
public:
    void SetOwner(IRecyclingListOwner* owner) { owner_ = owner; }
    // The row template (kept inactive) and the height of a row not measured yet.
    void SetTemplate(SceneObject* row);
    void SetDefaultRowHeight(float h) {
        defaultHeight_ = h;
        heightSet_ = true;
    }
    void SetPullIndicator(SceneObject* indicator) {
        indicator_ = indicator ? indicator->ObjectHandle() : base::Handle<SceneObject>();
    }
    void SetPullThreshold(float px) { pullThreshold_ = px; }

    // The record list.
    int Count() const { return int(heights_.size()); }
    void InsertAtStart(int n, bool keepEndEdge);
    void InsertAtEnd(int n, bool keepEndEdge);
    // With keepEndEdge the rows below the removed ones stay where they are on screen.
    void RemoveAt(int index, int n = 1, bool keepEndEdge = false);
    void Reset(int n);

    // Recounts and rebinds the rows in view.
    void Refresh();
    // Puts the row's top at the viewport's top, as far as the content allows; at once for a zero
    // duration, else eased over that many seconds.
    void ScrollTo(int index, float duration = 0);
    bool IsDragging() const;
    // The user moves the list: a drag, or a wheel turn this frame.
    bool IsMovedByUser() const { return IsDragging() || wheeled_; }
    // Sizes the rows in view by their content; with keepEndEdge the content's end edge stays.
    void RequestMeasure(bool keepEndEdge = false);
    void HidePullIndicator();

    // Constant work while no height changed since the last call; after a change, the rows from
    // the first changed one are summed again once.
    float RowTop(int index) const;
    float RowHeight(int index) const {
        return index >= 0 && index < Count() ? heights_[size_t(index)] : 0;
    }
    float ContentHeight() const;
    // Rows that exist now, in index order.
    std::vector<RecyclingRow*> ShownRows() const;
    RecyclingRow* RowAt(int index) const;

    // Places and binds the rows for the current scroll position (also run every late update).
    void UpdateRows();

    // The wheel (the scroll view beside it moves the content) ends an eased scroll.
    void OnScroll(const PointerEventData& data) override;

protected:
    void LateUpdate() override;

private:
    ScrollRect* Scroll() const;
    SceneObject* ContentObject() const;
    float ViewportHeight() const;
    float Offset() const;
    void SetOffset(float offset);
    void ApplyContentHeight(bool keepEndEdge, float oldHeight);
    void Place(RecyclingRow& row);
    void Release(RecyclingRow& row);
    RecyclingRow* Acquire(int index);
    void Measure(RecyclingRow& row);
    // Heights from this row on changed (or rows were inserted or removed there).
    void HeightsChangedFrom(int index) const;
    void SumTopsUpTo(size_t index) const;

    IRecyclingListOwner* owner_ = nullptr;
    base::Handle<SceneObject> template_, indicator_;
    float defaultHeight_ = 100;
    bool heightSet_ = false;
    float pullThreshold_ = 80;
    std::vector<float> heights_;
    // tops_[i] is the sum of the heights of the rows above row i, tops_[Count()] the content's
    // height; the first validTops_ of them are up to date.
    mutable std::vector<float> tops_{0.0f};
    mutable size_t validTops_ = 1;
    std::vector<base::Handle<RecyclingRow>> shown_, pool_;
    bool measureRequested_ = false;
    bool measureKeepEnd_ = false;
    Vector2 lastViewport_{-1, -1};
    bool wasDragging_ = false;
    bool pulled_ = false;
    bool wheeled_ = false;        // a wheel turn came this frame
    bool wheeledUp_ = false;      // towards the top
    bool wheelPullArmed_ = true;  // the list left its top since the last wheel pull
    // Smooth scrolling.
    bool scrolling_ = false;
    float scrollFrom_ = 0, scrollTo_ = 0, scrollTime_ = 0, scrollDuration_ = 0;
};

}  // namespace kolvar::engine
