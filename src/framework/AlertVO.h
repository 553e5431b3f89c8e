#pragma once
// An alert dialog's record and the signals that open and close alerts.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/inject/Signal.h"

namespace kolvar::framework {

struct AlertButtonVO {
    enum class AlertButtonColor : int32_t { Red = 0, Green = 1 };
    AlertButtonColor Color = AlertButtonColor::Red;
    std::string Text;  // empty shows "KAPAT"
    std::function<void()> OnClicked;
};

struct AlertVO {
    std::string Id;
    std::string Text;
    int32_t Store = 0;  // 0 plain; 1 chips, 2 gems, 3 VIP, 4 gold VIP: the store look
    std::optional<std::vector<AlertButtonVO>> Buttons;
    std::function<void(int32_t)> OnComplete;
};

using AlertVOPtr = std::shared_ptr<const AlertVO>;

class ShowAlertSignal : public inject::Signal<AlertVOPtr> {};
class DestroyAlertViewWithIdSignal : public inject::Signal<std::string> {};

}  // namespace kolvar::framework
