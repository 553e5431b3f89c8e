#pragma once
// Sets its object's width or height to the object's min or preferred layout size; an axis left
// unconstrained keeps its size.

#include <array>

#include "platform/engine/Component.h"
#include "platform/engine/ILayoutController.h"

namespace kolvar::engine {

class ContentSizeFitter : public Cloneable<ContentSizeFitter>, public ILayoutController {
public:
    enum class Fit { Unconstrained, Min, Preferred };

    Fit HorizontalFit() const { return fit_[0]; }
    Fit VerticalFit() const { return fit_[1]; }
    void SetHorizontalFit(Fit f) {
        fit_[0] = f;
        Dirty();
    }
    void SetVerticalFit(Fit f) {
        fit_[1] = f;
        Dirty();
    }

    void RebuildLayout() override;
    // Sets the object's size on the fitted axes.
    void FitNow();

protected:
    void OnEnable() override { Dirty(); }

private:
    void Dirty();
    std::array<Fit, 2> fit_{Fit::Unconstrained, Fit::Unconstrained};
};

}  // namespace kolvar::engine
