#pragma once
// The table screen's rows of the main context's response sequence: level-up ("$LC"), duel
// matchmaking ("$UMWO"), bet doubling ("$DTS"), breaks ("$GP") and kick votes ("$KU").

#include <memory>

#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/ResponseCommand.h"
#include "framework/AlertVO.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "platform/inject/Injector.h"
#include "table/GameInterfaceSignals.h"
#include "table/IIngameModel.h"
#include "table/PanelServices.h"
#include "table/TableSignals.h"

namespace kolvar::table {

class LevelChangedCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = "$LC";
    void Inject(inject::Injector& in) { levelChanged_ = Optional<LevelChangedSignal>(in); }
    void Execute() override;

private:
    std::shared_ptr<LevelChangedSignal> levelChanged_;
};

// Hands the message to the card game, which gives it back in order behind its animations.
class VSCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = "$UMWO";
    void Inject(inject::Injector& in) { vs_ = Optional<VSSignal>(in); }
    void Execute() override;

private:
    std::shared_ptr<VSSignal> vs_;
};

class DoubleCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = "$DTS";
    void Inject(inject::Injector& in) { double_ = Optional<DoubleSignal>(in); }
    void Execute() override;

private:
    std::shared_ptr<DoubleSignal> double_;
};

// Handled only while a table is current and the local player is seated; then it ends the
// sequence.
class CheckPauseGameCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = "$GP";
    void Inject(inject::Injector& in);
    void Execute() override;

private:
    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<connection::IRoomService> rooms_;
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
    std::shared_ptr<IIngameModel> model_;
    std::shared_ptr<PauseGameSignal> pauseGame_;
};

// The question of a kick vote. Only the owner of the current table may ask one: a question from
// anyone else is dropped, so no player can make the others vote on a forged request.
class CheckKickUserCommand : public connection::ResponseCommand {
public:
    static constexpr const char* kActsOn = "$KU";
    void Inject(inject::Injector& in);
    void Execute() override;

private:
    std::shared_ptr<framework::ShowAlertSignal> showAlert_;
    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
    std::shared_ptr<connection::IRoomService> rooms_;
    gameserver::UserPtr kicker_, kicked_;
};

}  // namespace kolvar::table
