#include "app/ConnectionLossScreens.h"

#include "app/standins/SplashView.h"

namespace kolvar::app {

void ConnectionLossScreens::DestroyAllViews() {
    if (views_) views_->DestroyAll();
}

void ConnectionLossScreens::ShowSplash() {
    if (views_) views_->Get<SplashView>(true);
}

}  // namespace kolvar::app
