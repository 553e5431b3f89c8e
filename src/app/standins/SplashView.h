#pragma once
// The splash screen is the sign-in subsystem's: its mediator starts the sign-in road.

#include "signin/SigninViews.h"
#include "signin/SplashViewMediator.h"

namespace kolvar::app {

using signin::SplashView;
using signin::SplashViewMediator;

}  // namespace kolvar::app
