#pragma once
// The hidden object that drives the client: empty view type; its mediator pumps the events.

#include <functional>

#include "platform/engine/View.h"

namespace kolvar::connection {

class SmartFoxView : public engine::View {
public:
    // Set by the connection service: the application quits.
    std::function<void()> onQuit;

protected:
    void OnApplicationQuit() override {
        if (onQuit) onQuit();
    }
};

}  // namespace kolvar::connection
