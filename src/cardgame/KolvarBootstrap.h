#pragma once
// The card game's root component, on its own object beside the main root (with the card game's
// canvas and scaler): when it wakes it creates the card game's context on its object. The main
// context must exist by then.

#include <memory>

#include "cardgame/KolvarContext.h"
#include "platform/engine/View.h"

namespace kolvar::cardgame {

class KolvarBootstrap : public engine::View {
public:
    static constexpr const char* kObjectName = "KolvarBootstrap";

    void Awake() override;
    void OnDestroy() override;

    KolvarContext* Context() const { return context_.get(); }

private:
    std::unique_ptr<KolvarContext> context_;
};

}  // namespace kolvar::cardgame
