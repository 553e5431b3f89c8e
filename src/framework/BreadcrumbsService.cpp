/*
 * Keeps the open pages as a stack, with the top page last in the vector, and switches views on and
 * off to match. Reads and changes go through Live(), which first drops dead handles, so the back
 * of the trail is a living view when it is used. Each change ends in Changed(), which announces
 * the new length and logs the path.
 */
#include "framework/BreadcrumbsService.h"

#include <algorithm>

#include "framework/ViewManagerService.h"
#include "platform/base/Log.h"

namespace kolvar::framework {

void BreadcrumbsService::Inject(inject::Injector& in) {
    views_ = in.Get<IViewManagerService>();
    updated_ = in.Get<BreadcrumbsUpdatedSignal>();
}

// Although const, this edits trail_, so even Length() can invalidate iterators into it. Callers
// get a copy, which stays whole while the trail changes.
std::vector<ViewRef> BreadcrumbsService::Live() const {
    std::erase_if(trail_, [](const ViewRef& v) { return !v.Alive(); });
    return trail_;
}

void BreadcrumbsService::Changed() {
    if (updated_) updated_->Dispatch(Length());
    const std::string text = ToString();
    if (!text.empty()) base::Log::Warning(text);
}

void BreadcrumbsService::Add(engine::View& view) {
    ViewRef ref = base::MakeHandle(&view);
    // Runs before the push, so the new page is not among those disabled.
    for (const auto& page : Live())
        if (auto* p = page.Get(); p && views_) views_->Disable(*p);
    trail_.push_back(ref);
    if (auto* v = ref.Get(); v && views_) views_->Enable(*v);
    Changed();
}

// With A, B, C open, Pop() removes C, enables B and returns C; Pop(A) goes through Remove() and
// leaves C showing. The removed page is neither disabled nor destroyed here.
engine::View* BreadcrumbsService::Pop(engine::View* target) {
    std::vector<ViewRef> pages = Live();
    if (pages.empty()) return nullptr;
    if (target && pages.back().Get() != target) {
        Remove(*target);
        return target;
    }
    engine::View* removed = trail_.back().Get();
    trail_.pop_back();
    if (!trail_.empty())
        if (auto* top = trail_.back().Get(); top && views_) views_->Enable(*top);
    Changed();
    return removed;
}

// True only when a page below the top was taken out; the top page goes through Pop(), which must
// enable the next one, and gives false.
bool BreadcrumbsService::Remove(engine::View& view) {
    std::vector<ViewRef> pages = Live();
    if (!pages.empty() && pages.back().Get() == &view) {
        Pop(&view);
        return false;
    }
    auto it = std::find_if(trail_.begin(), trail_.end(),
                           [&](const ViewRef& v) { return v.Get() == &view; });
    if (it == trail_.end()) return false;
    trail_.erase(it);
    Changed();
    return true;
}

void BreadcrumbsService::Reset() {
    if (Live().empty()) return;
    // Each round enables the page beneath and announces the shrinking length, until Pop() finds
    // the trail empty.
    while (Pop(nullptr)) {
    }
    if (updated_) updated_->Dispatch(0);
}

engine::View* BreadcrumbsService::GetFirst() const {
    auto pages = Live();
    return pages.empty() ? nullptr : pages.front().Get();
}

engine::View* BreadcrumbsService::GetLast() const {
    auto pages = Live();
    return pages.empty() ? nullptr : pages.back().Get();
}

std::string BreadcrumbsService::ToString() const {
    std::string text;
    for (const auto& page : Live())
        if (auto* p = page.Get()) text += " > " + ViewTypeName(typeid(*p));
    // Only the leading space is cut, so two pages read "> RoomView > IngameView".
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace kolvar::framework
