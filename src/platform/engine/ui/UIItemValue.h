#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace kolvar::engine {

// A key and a value for option toggles, set in the layout.
class UIItemValue : public Cloneable<UIItemValue> {
public:
    std::string Key;
    std::string Value;

    // Value as a 32-bit integer; 0 when it does not read as one.
    int GetValueAsInt() const;
    // Value as a float; 0 when it does not read as one.
    float GetValueAsFloat() const;
    // "true" or "false" in any case; otherwise true exactly when it reads as the integer 1.
    bool GetValueAsBool() const;
};

}  // namespace kolvar::engine
