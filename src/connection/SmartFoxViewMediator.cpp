/*
 * Keeps the connection moving from the scene's frame loop. Each Update first lets the service
 * handle client events, then checks the alive timer, which OnRegister starts and OnRemove stops.
 * Both messages sent here go through the service, not straight to the client.
 */
#include "connection/SmartFoxViewMediator.h"

#include "connection/SmartFoxExtensionCommands.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneObject.h"

namespace kolvar::connection {

std::int64_t SmartFoxViewMediator::RealMicros() const {
    auto* view = View.Get();
    // Gives 0 once the view is gone; the deadline is at least one interval above zero, so no alive
    // message falls due then.
    return view ? view->GetScene().GetTime().RealMicros() : 0;
}

void SmartFoxViewMediator::OnRegister() {
    nextAliveMicros_ = RealMicros() + kAliveIntervalMicros;
    timerRunning_ = true;
}

void SmartFoxViewMediator::OnRemove() {
    timerRunning_ = false;
}

void SmartFoxViewMediator::Update() {
    // Runs before the timer check, so events are still handled when the timer is stopped, and a
    // login processed in this frame already counts for the alive message.
    if (SmartFoxService) SmartFoxService->ProcessEvents();
    if (!timerRunning_) return;
    // Real time, so the time scale never stretches the interval; a long frame sends once per
    // interval it covered.
    const std::int64_t now = RealMicros();
    // With the deadline at 10,000,000 and now at 31,000,000, this sends three times and leaves the
    // deadline at 40,000,000. Stepping from the old deadline instead of from now prevents drift.
    while (now >= nextAliveMicros_) {
        nextAliveMicros_ += kAliveIntervalMicros;
        SendAliveMessage();
    }
}

void SmartFoxViewMediator::SendAliveMessage() {
    if (!SmartFoxService) return;
    auto client = SmartFoxService->ClientPtr();
    // Only a signed-in session is kept alive; the server takes no commands before the login.
    if (!client || !client->IsConnected() || !client->MySelf()) return;
    SmartFoxService->Send(gameserver::ExtensionRequest{SmartFoxExtensionCommands::ConnectionTest,
                                                       emptyParameters_, nullptr},
                          SmartFoxQueueType::NONE);
}

void SmartFoxViewMediator::OnDisabled() {
    auto* view = View.Get();
    if (!view) return;
    // The routine captures this handle instead of a raw pointer, because the view may be destroyed
    // during the wait.
    base::Handle<SmartFoxView> handle = View;
    reactivate_ =
        view->GetScene().Routines().Start(base::MakeHandle(static_cast<base::Trackable*>(this)),
                                          engine::MakeRoutine([handle]() -> engine::Routine {
                                              co_await engine::WaitRealSeconds{kReactivateSeconds};
                                              if (auto* v = handle.Get()) {
                                                  engine::SceneObject* object = v->Object();
                                                  // Only the direct parent is switched on; an inactive
                                                  // object higher up stays as it is.
                                                  if (auto* parent = object->Parent())
                                                      parent->SetActive(true);
                                                  object->SetActive(true);
                                              }
                                          }));
}

void SmartFoxViewMediator::OnApplicationPause(bool paused) {
    if (!SmartFoxService) return;
    auto params = gameserver::SFSObject::NewInstance();
    // True on pause, false on resume.
    params->PutBool("ps", paused);
    SmartFoxService->Send(
        gameserver::ExtensionRequest{SmartFoxExtensionCommands::OnApplicationPause, params,
                                     nullptr},
        SmartFoxQueueType::NONE);
}

}  // namespace kolvar::connection
