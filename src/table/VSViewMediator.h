#pragma once
// The duel matchmaking screen: the user's side, the scrolling strip and the estimated wait while
// the server searches; the opponent's name and picture once it has found him.

#include <memory>

#include "connection/IProfilePictureService.h"
#include "platform/inject/Mediator.h"
#include "table/GameInterfaceSignals.h"
#include "table/PanelServices.h"
#include "table/TablePanelViews.h"

namespace kolvar::table {

class VSViewMediator : public inject::MediatorOf<VSView> {
public:
    static constexpr float kStripTravel = 1190.0f;
    static constexpr double kStripSeconds = 0.75;
    static constexpr double kSlideSeconds = 0.75;

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

    // "Game-Female" for "f" (any case), else "Game-Male".
    static const char* DefaultPictureFor(const std::string& gender);

private:
    void LoadMyProfile();
    void WaitAnimation();
    void OnVSSignal(std::int32_t kind, const gameserver::SFSObjectPtr& data);
    void OnExitButtonClicked();
    // Shows the picture when it arrives, if the view and the picture element still exist.
    void ShowWhenLoaded(const std::shared_ptr<connection::TexturePromise>& promise,
                        Handle<RawImage> target);

    PanelServices s_;
    std::shared_ptr<connection::IProfilePictureService> pictures_;
    std::shared_ptr<VSSignal> vs_;
    std::shared_ptr<ExitRoomSignal> exitRoom_;
    inject::ListenerToken listener_{};
};

}  // namespace kolvar::table
