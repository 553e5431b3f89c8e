#pragma once
// Names, beside a recycling list, the content area whose children are the list's item views.

#include "platform/base/Handle.h"
#include "platform/engine/Component.h"
#include "platform/engine/RectTransform.h"

namespace kolvar::lobby {

class STScroll;

class STView : public engine::Cloneable<STView> {
public:
    base::Handle<lobby::STScroll> STScroll;
    base::Handle<engine::RectTransform> STContent;

    void RemapReferences(const engine::CopyMap& map) override {
        map.RemapInPlace(STScroll);
        map.RemapInPlace(STContent);
    }
};

}  // namespace kolvar::lobby
