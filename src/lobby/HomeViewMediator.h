#pragma once
// The home screen: the root of the navigation trail. It shows the signed-in user, switches
// between the game-type, duel-type and salon pages, sends the lobby's requests from its buttons,
// keeps the salon list fresh while it is shown, and is reachable process-wide while it exists.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "connection/ConnectionRegistry.h"
#include "connection/IProfilePictureService.h"
#include "connection/IRoomService.h"
#include "connection/ISmartFoxService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/AlertVO.h"
#include "framework/Audio.h"
#include "framework/IBreadcrumbsService.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "framework/PreferenceStoreService.h"
#include "framework/ViewSignals.h"
#include "lobby/HomeView.h"
#include "lobby/IFortuneWheelService.h"
#include "lobby/IStoreViews.h"
#include "lobby/LobbyItemView.h"
#include "lobby/LobbySignals.h"
#include "lobby/LobbyViews.h"
#include "platform/engine/Routine.h"
#include "platform/inject/InstanceHandle.h"
#include "platform/tween/DelayedCall.h"
#include "platform/tween/TweenManager.h"
#include "table/ITableNeighbours.h"

namespace kolvar::lobby {

class HomeViewMediator : public framework::LoggingMediatorOf<HomeView>,
                         public connection::IHomeScreenNavigation {
public:
    enum class Page { GameType, DuelloType, Saloon };

    static constexpr double kRoomsPeriod = 30.0;
    static constexpr double kBusyWatchdog = 15.0;
    static constexpr double kChipAnimationDelay = 1.0;
    static constexpr double kChipAnimationPeriod = 10.0;
    // The cover over a resume, and over a login whose resume target never arrives.
    static constexpr double kResumeCover = 5.0;
    static constexpr double kStartingCoverFallback = 10.0;
    static constexpr std::int32_t kSalonId = 5;
    static constexpr std::int32_t kDuelloIds[] = {6, 7, 8, 9};
    static constexpr std::int32_t kDuelloPlayNowId = 100;

    // The last home screen that registered; empty once it is removed, so that callers after a
    // log-out find nothing and do nothing.
    static inline inject::InstanceHandle<HomeViewMediator> Instance{"HomeViewMediator.Instance"};

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;
    void OnEnabled() override;
    void OnDisabled() override;

    // Reached through Instance.
    void JoinGame(const gameserver::RoomPtr& room, std::int32_t slot);
    void RoomCloseSpectator();
    // The profile card of a user of the salon (its list, a chat line), on the profile.
    void OpenProfile(const gameserver::UserPtr& user);
    void OnDisconnectButtonClicked();
    void PlayNowOnRoom() override;
    void DestroyFortuneWheel() override;
    void OnPickGameType(std::int32_t type);
    void PlayNowRequest();
    HomeView* GetView() const { return View.Get(); }
    // The radio button: switches the player and remembers the choice; its image follows.
    void OnRadioButtonClicked();
    void UpdateRadioButton(bool enabled);
    std::shared_ptr<connection::IProfilePictureService> ProfilePictureService;
    std::shared_ptr<framework::ILocalizationService> LocalizationService;

    Page CurrentPage() const { return page_; }
    bool ButtonPlayNowClicked = false;

    // The user panel, the chips' drop and the start-up checks.
    void UpdateInfo();
    void TQAnimation();
    void ContinueGame();
    void OnFortuneWheelResponse(const std::string& time, const std::string& localTime,
                                std::int64_t bonus, bool extraRollUsed);
    // The level bar's width for mp of rp points: 25 empty, 195 full; nothing reached while the
    // level asks for no points.
    static float LevelBarWidth(std::int64_t mp, std::int64_t rp);
    bool ContinueGameControl = true;
    bool pYInited = false;
    std::vector<float> pY;

private:
    void ShowPage(Page page);
    void ApplyLabels();
    void HookButtons();
    void OnSmartFoxRoomsUpdated(const std::vector<connection::RoomVOPtr>& salons);
    void OnViewDestroyed(const framework::ViewRef& view);
    engine::Routine RequestRooms(base::Handle<HomeView> view);
    void StartRoomsRoutine();
    void StopRoomsRoutine();
    void PickGameType(std::int32_t type);
    void DuelloType(int index);
    void SendExtension(const char* command, gameserver::SFSObjectPtr params = nullptr);
    // The busy overlay, hidden again after kBusyWatchdog when no answer has hidden it.
    void ShowBusy();
    void HideBusy();
    void Click() const;
    std::string T(const std::string& text) const;
    // Views of later areas, reached by their registered type name: none until they exist.
    engine::View* ViewNamed(std::string_view name, bool create) const;
    void CarouselOff();
    void SetCarouselInteractable(bool interactable);
    tween::TweenManager* Tweens() const;
    void OnUserVariablesUpdate(const gameserver::UserPtr& user,
                               const std::vector<std::string>& names,
                               const gameserver::EventPtr& event);
    void ShowStartingCover();
    void DestroyStartingCover();

    std::shared_ptr<framework::IBreadcrumbsService> breadcrumbs_;
    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<connection::ISmartFoxService> smartFox_;
    std::shared_ptr<connection::IRoomService> rooms_;
    std::shared_ptr<connection::SmartFoxUserVariablesUpdateSignal> userVariablesUpdate_;
    std::shared_ptr<connection::SmartFoxRoomsUpdatedSignal> roomsUpdated_;
    std::shared_ptr<connection::DisconnectSignal> disconnect_;
    std::shared_ptr<framework::LanguageChangedSignal> languageChanged_;
    std::shared_ptr<RoomSubscribeFailedSignal> roomSubscribeFailed_;
    std::shared_ptr<framework::ShowAlertSignal> showAlert_;
    std::shared_ptr<framework::PlayAudioSignal> playAudio_;
    std::shared_ptr<framework::ViewDestroyedSignal> viewDestroyed_;
    std::shared_ptr<framework::ViewDisabledSignal> viewDisabled_;
    std::shared_ptr<PickGameTypeSignal> pickGameType_;
    std::shared_ptr<PlayNowSignal> playNow_;
    std::shared_ptr<framework::IPersistenceService> persistence_;
    std::shared_ptr<IFortuneWheelService> fortuneWheel_;
    std::shared_ptr<IStoreViews> storeViews_;
    std::shared_ptr<table::ITableNeighbours> neighbours_;

    // Where the shared radio panel is parked while the home screen shows.
    static constexpr engine::Vector2 kRadioParked{-5500, 0};
    void ParkRadio();
    base::Handle<RadioView> radio_;
    engine::RoutineHandle requestRoomsRoutine_;
    std::map<std::string, base::Handle<LobbyItemView>> lobbies_;
    tween::DelayedCall busyWatchdog_;
    tween::DelayedCall chipAnimation_;
    tween::DelayedCall coverTimer_;
    std::shared_ptr<connection::TexturePromise> picture_;
    inject::PromiseToken pictureToken_ = 0;
    Page page_ = Page::GameType;
};

}  // namespace kolvar::lobby
