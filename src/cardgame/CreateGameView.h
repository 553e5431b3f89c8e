#pragma once
// The create-table dialog: the stake within the salon's range and the table's options, handed to
// the lobby as the settings object of the table creation.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "connection/IRoomService.h"
#include "framework/Audio.h"
#include "framework/IViewManagerService.h"
#include "framework/LocalizationService.h"
#include "framework/LoggingComponent.h"
#include "platform/base/Handle.h"
#include "platform/engine/View.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/engine/ui/UISwitcher.h"
#include "table/GameInterfaceSignals.h"

namespace kolvar::cardgame {

class CreateGameView : public engine::View {
public:
    std::string RoomName;
    base::Handle<engine::InputField> BetInputField;
    base::Handle<engine::Text> BetText;
    base::Handle<engine::Toggle> CoopToggle;
    base::Handle<engine::Toggle> UITypeToggle, UIChatToggle, UISpectatorsToggle, UIInviteToggle;
    base::Handle<engine::ToggleGroup> TypeToggleGroup, TimeToggleGroup, ScoreToggleGroup,
        PotToggleGroup;
    base::Handle<engine::UISwitcher> ChatsSwitcher, SpectatorsSwitcher, InviteOnlySwitcher,
        SpectatorChatSwitcher, BotsSwitcher, SpectatorsEnabledSwitcher;
    base::Handle<engine::Button> CloseButton, AcceptButton, MinusButton, PlusButton;
    base::Handle<engine::Text> BetLabel, AcceptLabel, CloseLabel, TypeLabel, TypeCoopText,
        TypeSingleText, TimeLabel, TimeNoneText, ChatsLabel, SpectatorChatLabel, SpectatorsLabel,
        InviteOnlyLabel, BotsLabel, SpectatorsEnabledLabel;
};

// A salon's stake range, "minimum-maximum", each part trimmed.
struct BetRangeParts {
    std::string Minimum;
    std::optional<std::string> Maximum;
    static BetRangeParts Parse(std::string_view range);
};

class CreateGameViewMediator : public framework::LoggingMediatorOf<CreateGameView> {
public:
    static constexpr std::int32_t kStakeStep = 1000;
    static constexpr std::int32_t kDefaultMinimum = 1000;
    static constexpr std::int32_t kDefaultMaximum = 10000;
    static constexpr std::int32_t kSpectatorSeats = 10;

    void Inject(inject::Injector& in);
    void OnRegister() override;
    void OnRemove() override;

    void OnCloseButtonClicked();
    void OnAcceptButtonClicked();
    // The stake buttons: one step down or up, clamped to the salon's range.
    void ChangeStake(std::int32_t by);

    // A whole number in 32 bits; none for anything else (letters, blanks, too many digits).
    static std::optional<std::int32_t> ReadWholeNumber(std::string_view text);

private:
    void SetStakeText(const std::string& text);
    gameserver::SFSObjectPtr BuildSettings() const;

    std::shared_ptr<framework::IViewManagerService> views_;
    std::shared_ptr<framework::ILocalizationService> localization_;
    std::shared_ptr<connection::IRoomService> rooms_;
    std::shared_ptr<table::CreateGameSignal> createGame_;
    std::shared_ptr<table::DestroyCreateGameSignal> destroyCreateGame_;
    std::shared_ptr<framework::PlayAudioSignal> playAudio_;
    inject::ListenerToken destroyToken_{};
    bool closed_ = false;
};

}  // namespace kolvar::cardgame
