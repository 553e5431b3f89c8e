/*
 * Turns a scroll offset into the small set of row objects needed to cover the viewport, using
 * running sums of the row heights. Inserting and removing records edits the heights first, then
 * invalidates the sums, shifts the shown rows, resizes the content and ends in UpdateRows, since
 * each step reads the result of the one before. UpdateRows releases rows that left the view into a
 * pool and acquires the missing ones from it. LateUpdate drives eased scrolling and pull detection
 * each frame before it runs the same update.
 */
#include "platform/engine/ui/RecyclingList.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Scene.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/LayoutGroup.h"
#include "platform/engine/ui/ScrollRect.h"

namespace kolvar::engine {

ScrollRect* RecyclingList::Scroll() const {
    return Object() ? Object()->Find<ScrollRect>() : nullptr;
}

SceneObject* RecyclingList::ContentObject() const {
    ScrollRect* s = Scroll();
    return s && s->Content() ? &s->Content()->Object() : nullptr;
}

float RecyclingList::ViewportHeight() const {
    ScrollRect* s = Scroll();
    return s && s->Viewport() ? s->Viewport()->Height() : 0.0f;
}

float RecyclingList::Offset() const {
    ScrollRect* s = Scroll();
    return s ? s->VerticalContentOffset() : 0.0f;
}

void RecyclingList::SetOffset(float offset) {
    ScrollRect* s = Scroll();
    if (!s || !s->Content()) return;
    RectTransform* c = s->Content();
    // Moves by the difference between wanted and present offset, so the content's current anchored
    // position stays the base.
    c->SetAnchoredY(c->AnchoredPosition().y + (offset - Offset()));
}

void RecyclingList::SetTemplate(SceneObject* row) {
    template_ = row ? row->ObjectHandle() : base::Handle<SceneObject>();
    if (row) {
        row->SetActive(false);
        // A height set explicitly wins over the template's. Either one reaches only rows inserted
        // or reset afterwards; heights already stored stay.
        if (!heightSet_) defaultHeight_ = row->Rect().Height();
    }
}

void RecyclingList::HeightsChangedFrom(int index) const {
    // Every top down to this row's own is still right.
    validTops_ = std::min(validTops_, size_t(std::max(index, 0)) + 1);
}

// Continues from the last valid sum instead of starting over. Heights 100, 50, 80 give tops 0,
// 100, 150, 230. If row 1 changes, validTops_ drops to 2, so 0 and 100 are kept and summing
// resumes at tops_[2]. validTops_ never falls below 1, because tops_[0] is always 0, so i - 1
// stays in range.
void RecyclingList::SumTopsUpTo(size_t index) const {
    tops_.resize(heights_.size() + 1);
    for (size_t i = validTops_; i <= index; ++i) tops_[i] = tops_[i - 1] + heights_[i - 1];
    validTops_ = std::max(validTops_, index + 1);
}

float RecyclingList::RowTop(int index) const {
    // Count() itself is a valid index here: it yields the bottom of the last row, which
    // ContentHeight relies on.
    const size_t i = size_t(std::clamp(index, 0, Count()));
    SumTopsUpTo(i);
    return tops_[i];
}

float RecyclingList::ContentHeight() const {
    return RowTop(Count());
}

bool RecyclingList::IsDragging() const {
    ScrollRect* s = Scroll();
    return s && s->IsDragging();
}

void RecyclingList::ApplyContentHeight(bool keepEndEdge, float oldHeight) {
    ScrollRect* s = Scroll();
    if (!s || !s->Content()) return;
    RectTransform* c = s->Content();
    // Rows hang from the content's top edge.
    c->SetAnchors({0, 1}, {1, 1});
    c->SetPivot({0.5f, 1});
    float h = ContentHeight();
    c->SetSizeDelta({0, h});
    // Keeping the end edge: the content grew (or shrank) above what is shown, so it moves with it.
    if (keepEndEdge) c->SetAnchoredY(c->AnchoredPosition().y + (h - oldHeight));
}

void RecyclingList::InsertAtStart(int n, bool keepEndEdge) {
    if (n <= 0) return;
    float old = ContentHeight();
    heights_.insert(heights_.begin(), size_t(n), defaultHeight_);
    HeightsChangedFrom(0);
    // Rows keep their objects and only change index. Place reads the new index and the new sums,
    // so both must be updated before it. The owner is called during this pass over shown_, so it
    // must not add or remove shown rows from the callback.
    for (auto& h : shown_) {
        if (!h) continue;
        int before = h->index_;
        h->index_ += n;
        Place(*h);
        if (owner_) owner_->OnRowIndexShifted(*h, before, h->index_);
    }
    ApplyContentHeight(keepEndEdge, old);
    UpdateRows();
}

void RecyclingList::InsertAtEnd(int n, bool keepEndEdge) {
    if (n <= 0) return;
    float old = ContentHeight();
    // Runs before the insert, so Count() is still the old count and all existing tops stay valid;
    // the old content height becomes the top of the first new row.
    HeightsChangedFrom(Count());
    heights_.insert(heights_.end(), size_t(n), defaultHeight_);
    ApplyContentHeight(keepEndEdge, old);
    UpdateRows();
}

void RecyclingList::RemoveAt(int index, int n, bool keepEndEdge) {
    if (index < 0 || n <= 0 || index >= Count()) return;
    // Cuts the range at the end of the list: with 10 rows, index 8 and n 5 remove 2.
    n = std::min(n, Count() - index);
    float old = ContentHeight();
    heights_.erase(heights_.begin() + index, heights_.begin() + index + n);
    HeightsChangedFrom(index);
    // In place: a capped list removes a row with every message it takes.
    std::erase_if(shown_, [&](base::Handle<RecyclingRow>& h) {
        if (!h) return true;
        if (h->index_ >= index && h->index_ < index + n) {
            Release(*h);
            return true;
        }
        if (h->index_ >= index + n) {
            int before = h->index_;
            h->index_ -= n;
            Place(*h);
            if (owner_) owner_->OnRowIndexShifted(*h, before, h->index_);
        }
        return false;
    });
    ApplyContentHeight(keepEndEdge, old);
    UpdateRows();
}

void RecyclingList::Reset(int n) {
    for (auto& h : shown_)
        if (h) Release(*h);
    shown_.clear();
    heights_.assign(size_t(std::max(n, 0)), defaultHeight_);
    HeightsChangedFrom(0);
    // The old height is ignored when the end edge is not kept, so 0 will do.
    ApplyContentHeight(false, 0);
    SetOffset(0);
    UpdateRows();
}

void RecyclingList::Refresh() {
    for (auto& h : shown_)
        if (h && owner_) owner_->OnBindRow(*h, h->index_);
    UpdateRows();
}

void RecyclingList::ScrollTo(int index, float duration) {
    if (Count() == 0) return;
    index = std::clamp(index, 0, Count() - 1);
    float maxOffset = std::max(0.0f, ContentHeight() - ViewportHeight());
    // A row near the end cannot reach the viewport's top. With content 1000 and viewport 400 the
    // largest offset is 600, so a row whose top is at 750 scrolls to 600.
    float target = std::clamp(RowTop(index), 0.0f, maxOffset);
    if (ScrollRect* s = Scroll()) s->StopMovement();
    if (duration <= 0) {
        scrolling_ = false;
        SetOffset(target);
        // Updates at once, so that the target rows exist when the call returns; an eased scroll
        // leaves this to LateUpdate.
        UpdateRows();
        return;
    }
    scrolling_ = true;
    scrollFrom_ = Offset();
    scrollTo_ = target;
    scrollTime_ = 0;
    scrollDuration_ = duration;
}

void RecyclingList::RequestMeasure(bool keepEndEdge) {
    measureRequested_ = true;
    // Requests made before the next UpdateRows merge into one pass, and a single request to keep
    // the end edge decides for all of them.
    measureKeepEnd_ = measureKeepEnd_ || keepEndEdge;
}

void RecyclingList::HidePullIndicator() {
    if (auto* i = indicator_.Get()) i->SetActive(false);
}

std::vector<RecyclingRow*> RecyclingList::ShownRows() const {
    std::vector<RecyclingRow*> out;
    for (const auto& h : shown_)
        if (h) out.push_back(h.Get());
    std::sort(out.begin(), out.end(),
              [](RecyclingRow* a, RecyclingRow* b) { return a->index_ < b->index_; });
    return out;
}

RecyclingRow* RecyclingList::RowAt(int index) const {
    for (const auto& h : shown_)
        if (h && h->index_ == index) return h.Get();
    return nullptr;
}

void RecyclingList::Place(RecyclingRow& row) {
    RectTransform& r = row.Object()->Rect();
    r.SetAnchors({0, 1}, {1, 1});
    r.SetPivot({0.5f, 1});
    // The anchors stretch across the content's width, so a zero x delta follows that width, while
    // y is the full height because both anchors lie on the top edge. Positions further down are
    // negative.
    r.SetSizeDelta({0, RowHeight(row.index_)});
    r.SetAnchoredPosition({0, -RowTop(row.index_)});
}

void RecyclingList::Release(RecyclingRow& row) {
    row.Object()->SetActive(false);
    row.index_ = -1;
    pool_.push_back(base::MakeHandle(&row));
}

RecyclingRow* RecyclingList::Acquire(int index) {
    RecyclingRow* row = nullptr;
    // Pooled handles whose rows no longer exist are dropped until a live one turns up or the pool
    // is empty; only then is the template copied.
    while (!row && !pool_.empty()) {
        row = pool_.back().Get();
        pool_.pop_back();
    }
    if (!row) {
        SceneObject* t = template_.Get();
        SceneObject* content = ContentObject();
        if (!t || !content) return nullptr;
        SceneObject* copy = GetScene().Copy(*t, content);
        if (!copy) return nullptr;
        row = copy->Find<RecyclingRow>();
        if (!row) row = copy->Add<RecyclingRow>();
    }
    row->index_ = index;
    Place(*row);
    row->Object()->SetActive(true);
    // Listed before binding, so the owner can already find the row through RowAt.
    shown_.push_back(base::MakeHandle(row));
    if (owner_) owner_->OnBindRow(*row, index);
    return row;
}

void RecyclingList::Measure(RecyclingRow& row) {
    SceneObject* o = row.Object();
    auto* fitter = o->Find<ContentSizeFitter>();
    // -1 means that no height was obtained, and the stored height then stays.
    float h = -1;
    if (fitter) {
        fitter->SetEnabled(true);
        fitter->SetVerticalFit(ContentSizeFitter::Fit::Preferred);
        GetScene().Layout().ForceRebuild(o->Rect());
        h = o->Rect().Height();
        // The fitter was switched on just for this measurement; afterwards it stays on only for a
        // marked row.
        fitter->SetEnabled(row.marked_);
    } else {
        AxisItem w, hh;
        LayoutSizes(*o, w, hh, false);
        if (hh.preferred > 0) h = hh.preferred;
    }
    if (h < 0) return;
    // The stored height is still the old one here, so the owner can compare it with the new one.
    if (owner_) owner_->OnBeforeRowHeightApplied(row, row.index_, h);
    if (h == RowHeight(row.index_)) return;
    heights_[size_t(row.index_)] = h;
    HeightsChangedFrom(row.index_);
}

void RecyclingList::UpdateRows() {
    SceneObject* content = ContentObject();
    if (!content) return;
    if (measureRequested_) {
        // Cleared before measuring, so a request made from an owner callback is left for the next
        // update.
        measureRequested_ = false;
        float old = ContentHeight();
        for (auto& h : shown_)
            if (h && h->index_ >= 0 && h->index_ < Count() &&
                (!owner_ || owner_->RowHasPendingSizeChange(h->index_)))
                Measure(*h);
        // A changed height moves every row below it, so placing waits until all rows are measured.
        for (auto& h : shown_)
            if (h) Place(*h);
        ApplyContentHeight(measureKeepEnd_, old);
        measureKeepEnd_ = false;
    }
    // The rows in view, plus one below.
    float offset = std::max(0.0f, Offset());
    float bottom = offset + ViewportHeight();
    // The searches below need every sum, and the resize inside may move the storage, so the
    // iterators are taken afterwards.
    SumTopsUpTo(heights_.size());
    const auto begin = tops_.begin(), rowsEnd = tops_.begin() + Count();
    // The first row whose bottom edge lies below the offset, the last whose top lies above the
    // bottom edge.
    int first = int(std::upper_bound(begin + 1, rowsEnd + 1, offset) - begin) - 1;
    if (first >= Count()) first = -1;
    int last = int(std::lower_bound(begin, rowsEnd, bottom) - begin) - 1;
    if (first >= 0) last = std::min(Count() - 1, last + 1);
    // In place, so that an idle frame allocates nothing.
    std::erase_if(shown_, [&](base::Handle<RecyclingRow>& h) {
        if (!h) return true;
        if (first >= 0 && h->index_ >= first && h->index_ <= last) return false;
        Release(*h);
        return true;
    });
    if (first < 0) return;
    for (int i = first; i <= last; ++i)
        if (!RowAt(i)) Acquire(i);
}

void RecyclingList::OnScroll(const PointerEventData& data) {
    scrolling_ = false;
    wheeled_ = true;
    // Away from the user shows what lies above; a one-axis list takes a tilt as the scroll view
    // beside it does.
    const float up =
        std::fabs(data.wheel.x) > std::fabs(data.wheel.y) ? -data.wheel.x : data.wheel.y;
    // Several wheel events may arrive in one frame; one upward turn among them is enough.
    wheeledUp_ = wheeledUp_ || up > 0;
}

void RecyclingList::LateUpdate() {
    ScrollRect* s = Scroll();
    if (!s) return;
    if (RectTransform* v = s->Viewport()) {
        Vector2 size = v->Size();
        if (size != lastViewport_) {
            // Rows measured before the viewport had its first size are measured again too.
            bool first = lastViewport_.x < 0;
            lastViewport_ = size;
            if ((!first || Count() > 0) && owner_) owner_->OnViewportSizeChanged(size);
        }
    }
    if (scrolling_) {
        if (s->IsDragging()) {
            scrolling_ = false;
        } else {
            scrollTime_ += float(GetScene().GetTime().RealDelta());
            float t = std::min(1.0f, scrollTime_ / scrollDuration_);
            // Fast at first and slowing towards the end: halfway through the time, 0.75 of the
            // distance is covered.
            float eased = 1 - (1 - t) * (1 - t);
            float travelled = (scrollTo_ - scrollFrom_) * eased;
            // On the way by whole screen pixels: rows that move by whole pixels are drawn from
            // what they showed, not resampled at every step.
            if (t < 1 && s->Content()) {
                const Affine2 m = s->Content()->WorldMatrix();
                const double pixelsPerUnit = std::hypot(m.c, m.d);
                // At 1.5 pixels per unit, 10.2 units are 15.3 pixels, rounded to 15, which is 10
                // units. The last step is not rounded, so the scroll ends exactly on its target.
                if (pixelsPerUnit > 0)
                    travelled = float(std::round(travelled * pixelsPerUnit) / pixelsPerUnit);
            }
            SetOffset(scrollFrom_ + travelled);
            if (t >= 1) scrolling_ = false;
        }
    }
    // Pull past the top.
    bool dragging = s->IsDragging();
    // Once past the threshold the pull counts, even if the list is dragged back before release.
    if (dragging && Offset() < -pullThreshold_) {
        pulled_ = true;
        if (auto* i = indicator_.Get()) i->SetActive(true);
    }
    if (wasDragging_ && !dragging && pulled_) {
        pulled_ = false;
        if (owner_) owner_->OnPullReleased(1);
    }
    if (!dragging) pulled_ = false;
    wasDragging_ = dragging;
    // The wheel at the top: the same pull, once until the list leaves its top again.
    if (Offset() > 0.5f) wheelPullArmed_ = true;
    if (wheeledUp_ && wheelPullArmed_ && !dragging && Count() > 0 && Offset() <= 0.5f) {
        wheelPullArmed_ = false;
        if (auto* i = indicator_.Get()) i->SetActive(true);
        if (owner_) owner_->OnPullReleased(1);
    }
    wheeledUp_ = false;
    UpdateRows();
    // Cleared after UpdateRows, so owner callbacks during it still see IsMovedByUser as true for a
    // wheel turn.
    wheeled_ = false;
}

}  // namespace kolvar::engine
