/*
 * The view carries its inputs and its text widgets, and the mediator turns the room's settings
 * into text when it registers. Whoever creates the view must supply the room and the container by
 * then, because they are read once.
 */
#pragma once
// The invited table's settings inside the lobby's invitation pop-up: stake, type, move time and
// winning score.

#include <memory>

#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "platform/base/Handle.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Text.h"
#include "platform/gameserver/Room.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::cardgame {

class InviteRequestDetailsView : public engine::View {
public:
    // Where the finished view is moved to. While it is empty the mediator fills in nothing.
    table::Rect Container;
    // Source of all the values shown; a null room leaves the texts untouched.
    gameserver::RoomPtr Room;
    base::Handle<engine::Text> BetText, TimeText, TypeText, ScoreText;
    base::Handle<engine::Text> BetLabel, TimeLabel, TypeLabel, ScoreLabel;
};

class InviteRequestDetailsViewMediator
    : public framework::LoggingMediatorOf<InviteRequestDetailsView> {
public:
    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

private:
    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<framework::IViewManagerService> views_;
};

}  // namespace kolvar::cardgame
