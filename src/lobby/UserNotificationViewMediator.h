#pragma once
// The one-time question after the first sign-in: greets the user, says how many chips the new
// account got and asks whether the user wants important notices. The answer ("an" 1 yes, 2 later)
// goes to the server, which keeps it. The daily-series window and the fortune wheel behind it are
// hidden while it is open, and one of them comes back when it closes.

#include <cstdint>
#include <string>

#include "lobby/LobbyViews.h"
#include "platform/engine/CanvasGroup.h"
#include "table/PanelServices.h"

namespace kolvar::lobby {

// Shows or hides a window by its canvas group: at once when fast, otherwise the alpha moves after
// kDelay over kSeconds. Interactable and raycast blocking follow `visible` at once either way.
struct WindowToggle {
    static constexpr double kDelay = 0.5;
    static constexpr double kSeconds = 0.5;
    static void Toggle(engine::CanvasGroup* group, bool visible, bool fast);
};

class UserNotificationViewMediator : public inject::MediatorOf<UserNotificationView> {
public:
    static constexpr std::int32_t kYes = 1;
    static constexpr std::int32_t kLater = 2;
    static constexpr double kFadeOutSeconds = 0.5;

    void Inject(inject::Injector& in);
    void OnRegister() override;

    void Answer(std::int32_t answer);

    // The greeting and message for a display name and a credited amount (source texts
    // translated, the values substituted only into the translated pattern).
    static std::string Greeting(const framework::ILocalizationService* texts,
                                const std::string& screenName);
    static std::string CreditMessage(const framework::ILocalizationService* texts,
                                     std::int64_t chips);

private:
    void ShowOtherWindow();
    engine::CanvasGroup* GroupOfView(const char* typeName) const;

    table::PanelServices s_;
    bool answered_ = false;
};

}  // namespace kolvar::lobby
