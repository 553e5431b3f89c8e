#pragma once
// Draws a seat from its user, robot flag, offer and turn; opens the profile card, the invitation
// or the sit-down request on a click; shows the ready mark and the seated player's table chat as
// bubbles of at most 25 UTF-16 units, 5 s each, one after the other.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "connection/IProfilePictureService.h"
#include "connection/IRoomService.h"
#include "connection/SmartFoxSignals.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "platform/engine/Routine.h"
#include "platform/inject/Injector.h"
#include "platform/inject/Mediator.h"
#include "table/IIngameModel.h"
#include "table/ITableNeighbours.h"
#include "table/IngamePlayerView.h"

namespace kolvar::table {

class IngamePlayerViewMediator : public inject::MediatorOf<IngamePlayerView> {
public:
    static constexpr std::size_t kBubbleUnits = 25;
    static constexpr double kBubbleSeconds = 5.0;

    // A chat message in bubble pieces of at most `maxUnits` UTF-16 units each, cut between
    // characters (a character made of several code points, such as an emoji, stays whole).
    static std::vector<std::string> SplitChatMessage(std::string_view message,
                                                     std::size_t maxUnits = kBubbleUnits);

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

    // What the seat shows now, from its user, robot flag, offer and turn.
    void Redraw();
    bool QueueRunning() const { return queueRunning_; }
    std::size_t QueuedBubbles() const { return chatQueue_.size(); }

private:
    void OnClick();
    void OnGiftClick();
    void OnStartGame(std::int32_t seat);
    void OnPublicMessage(const gameserver::RoomPtr& room, const gameserver::UserPtr& sender,
                         const std::string& message, const connection::EventPtr& event);
    void OnUserVariablesUpdate(const gameserver::UserPtr& user, const connection::Names& names,
                               const connection::EventPtr& event);
    void DrawPicture(const gameserver::UserPtr& user);
    void DropPictureRequest();
    void Click() const;
    std::string T(const std::string& text) const;
    engine::Routine RunChatQueue(Handle<IngamePlayerView> view);

    std::shared_ptr<connection::IProfilePictureService> ProfilePictureService;
    std::shared_ptr<framework::IViewManagerService> ViewManagerService;
    std::shared_ptr<framework::ILocalizationService> LocalizationService;
    std::shared_ptr<connection::IRoomService> RoomService;
    std::shared_ptr<connection::SmartFoxPublicMessageSignal> SmartFoxPublicMessage;
    std::shared_ptr<framework::PlayAudioSignal> PlayAudio;
    std::shared_ptr<IIngameModel> IngameModel;
    std::shared_ptr<StartGameSignal> StartGame;
    std::shared_ptr<connection::SmartFoxUserVariablesUpdateSignal> SmartFoxUserVariablesUpdate;
    std::shared_ptr<ITableNeighbours> Neighbours;

    std::shared_ptr<connection::TexturePromise> profilePicturePromise_;
    bool queueRunning_ = false;
    std::deque<std::string> chatQueue_;
};

}  // namespace kolvar::table
