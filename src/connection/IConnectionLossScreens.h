#pragma once
// What the connection-loss road needs of the screens: the framework implements it over its view
// manager (destroy all views, locked ones only hidden) and the splash view.

namespace kolvar::connection {

class IConnectionLossScreens {
public:
    virtual ~IConnectionLossScreens() = default;
    virtual void DestroyAllViews() = 0;
    // Gets the splash view, creating it when none exists.
    virtual void ShowSplash() = 0;
};

}  // namespace kolvar::connection
