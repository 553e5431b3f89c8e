#pragma once
// The view manager's signals (one set per context) and the navigation trail's.

#include <cstdint>

#include "platform/base/Handle.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/View.h"
#include "platform/inject/Signal.h"

namespace kolvar::framework {

using ViewRef = base::Handle<engine::View>;

class ViewCreatedSignal : public inject::Signal<ViewRef> {};
class ViewDestroyedSignal : public inject::Signal<ViewRef> {};
class ViewDisabledSignal : public inject::Signal<ViewRef> {};
class ViewEnabledSignal : public inject::Signal<ViewRef> {};
class ViewRootChangedSignal : public inject::Signal<base::Handle<engine::RectTransform>> {};
class BreadcrumbsUpdatedSignal : public inject::Signal<int32_t> {};

}  // namespace kolvar::framework
