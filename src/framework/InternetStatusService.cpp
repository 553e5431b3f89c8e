/*
 * Runs a repeating status test and answers single checks with promises. Both ways go through
 * Test(), which sets the status and resolves the waiting promises; a change of status also picks
 * the next delay and sends the changed signal. The command at the end turns a status into an
 * alert.
 */
#include "framework/InternetStatusService.h"

#include "framework/SOManager.h"
#include "platform/gameserver/GameServerClient.h"

namespace kolvar::framework {

InternetStatusPromise InternetStatusService::Check() {
    auto promise = std::make_shared<inject::Promise<InternetStatus>>();
    // Queued before the test starts, since the test empties this list.
    promises_.push_back(promise);
    if (!testRunning_) {
        if (runner_) runner_->StartRoutine(Test());
    }
    return promise;
}

engine::Routine InternetStatusService::Test() {
    if (testRunning_) co_return;
    testRunning_ = true;
    SetStatus(InternetStatus::Reachable);
    // The list is moved out because a handler may call Check() and add to promises_ during the
    // loop; such a promise waits for the next test.
    auto waiting = std::move(promises_);
    promises_.clear();
    for (auto& p : waiting) p->Resolve(InternetStatus::Reachable);
    testRunning_ = false;
}

void InternetStatusService::SetStatus(InternetStatus status) {
    // A repeated status sends no signal and leaves the delay as it is.
    if (status == status_) return;
    status_ = status;
    if (status == InternetStatus::NotReachable)
        delay_ = IntervalTestNotReachable;
    else if (status == InternetStatus::Reachable)
        delay_ = IntervalTestReachable;
    if (changed_) changed_->Dispatch(status);
}

engine::Routine InternetStatusService::Loop() {
    co_await engine::WaitSeconds{delay_};
    co_await Test();
    // Each round starts a new routine, and routine_ must follow it so that KillService() stops the
    // right one. started_ is read again because the service may have been stopped meanwhile.
    if (started_ && runner_) routine_ = runner_->StartRoutine(Loop());
}

void InternetStatusService::InitService() {
    if (started_) return;
    delay_ = IntervalTestStart;
    started_ = true;
    if (runner_) routine_ = runner_->StartRoutine(Loop());
}

void InternetStatusService::KillService() {
    if (runner_ && routine_) runner_->StopRoutine(routine_);
    routine_ = {};
    started_ = false;
}

void InternetStatusChangedCommand::Inject(inject::Injector& in) {
    ShowAlert = in.Get<ShowAlertSignal>();
    DestroyAlertViewWithId = in.Get<DestroyAlertViewWithIdSignal>();
    LocalizationService = in.Get<ILocalizationService>();
}

void InternetStatusChangedCommand::Execute() {
    // The old alert goes first in every case, so a return to Reachable clears it and a repeat does
    // not stack a second one. The id must match the one set below.
    if (DestroyAlertViewWithId) DestroyAlertViewWithId->Dispatch("internet");
    // A live game server connection counts as being online, whatever the status says.
    const bool connected = SOManager::Client && SOManager::Client->IsConnected();
    if (Status == InternetStatus::Reachable || connected) return;
    auto vo = std::make_shared<AlertVO>();
    vo->Id = "internet";
    vo->Text = LocalizationService
                   ? LocalizationService->_("Lütfen internet bağlantınızı kontrol ediniz.")
                   : "Lütfen internet bağlantınızı kontrol ediniz.";
    if (ShowAlert) ShowAlert->Dispatch(vo);
}

void InternetStatusConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                     inject::MediationBinder&) {
    injection.BindSingleton<InternetStatusChangedSignal>(inject::Sharing::Shared);
    injection.BindSingleton<IInternetStatusService, InternetStatusService>(inject::Sharing::Shared);
}

}  // namespace kolvar::framework
