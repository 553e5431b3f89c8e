/*
 * Fills the global component registry with the card game's component types, each under a text name
 * and, for the dialogs, with a list of their widget fields. A layout can then name a type and its
 * fields as text, and the registry leads from those names to the C++ members. Each list is one
 * long chained expression that starts at Register and ends at the semicolon.
 */
#include "cardgame/KolvarComponents.h"

#include "cardgame/CreateGameView.h"
#include "cardgame/GameFinishedDetailsView.h"
#include "cardgame/GameSettingsView.h"
#include "cardgame/InviteRequestDetailsView.h"
#include "cardgame/KolvarBootstrap.h"
#include "platform/engine/ui/ComponentRegistry.h"

namespace kolvar::cardgame {

// Call this before loading a layout that uses these names, since the names are unknown to the
// registry until then.
void RegisterKolvarComponents() {
    // Taken by reference so that the entries land in the shared registry and not in a copy.
    auto& r = engine::ComponentRegistry::Global();
    // Has no widget fields to connect, so the name alone is enough. The text equals
    // KolvarBootstrap::kObjectName, but that constant names the scene object while this one names
    // the component type.
    r.Register<KolvarBootstrap>("KolvarBootstrap");
// Writes the field name once as text and once as a member pointer: KOLVAR_REF(CreateGameView,
// BetText) becomes .Ref("BetText", &CreateGameView::BetText). Renaming a field therefore also
// changes the name a layout must use, and the compiler cannot notice a layout that still has the
// old one. The leading dot is what lets the uses follow each other without separators.
#define KOLVAR_REF(View, Field) .Ref(#Field, &View::Field)
    // The indentation comes from line wrapping and has no meaning; all the entries belong to this
    // one view. A field added to the view has to be added here as well before a layout can connect
    // it by name. The text passed to Register is typed by hand, so unlike the field names it does
    // not follow a rename of the class.
    r.Register<CreateGameView>("CreateGameView") KOLVAR_REF(
        CreateGameView, BetInputField) KOLVAR_REF(CreateGameView, BetText)
        KOLVAR_REF(CreateGameView, CoopToggle) KOLVAR_REF(CreateGameView, UITypeToggle) KOLVAR_REF(
            CreateGameView, UIChatToggle) KOLVAR_REF(CreateGameView, UISpectatorsToggle)
            KOLVAR_REF(CreateGameView, UIInviteToggle) KOLVAR_REF(
                CreateGameView, TypeToggleGroup) KOLVAR_REF(CreateGameView, TimeToggleGroup)
                KOLVAR_REF(CreateGameView, ScoreToggleGroup) KOLVAR_REF(
                    CreateGameView, PotToggleGroup) KOLVAR_REF(CreateGameView, ChatsSwitcher)
                    KOLVAR_REF(CreateGameView, SpectatorsSwitcher) KOLVAR_REF(
                        CreateGameView, InviteOnlySwitcher) KOLVAR_REF(CreateGameView,
                                                                       SpectatorChatSwitcher)
                        KOLVAR_REF(CreateGameView, BotsSwitcher) KOLVAR_REF(
                            CreateGameView, SpectatorsEnabledSwitcher) KOLVAR_REF(CreateGameView,
                                                                                  CloseButton)
                            KOLVAR_REF(CreateGameView, AcceptButton) KOLVAR_REF(
                                CreateGameView, MinusButton) KOLVAR_REF(CreateGameView, PlusButton)
                                KOLVAR_REF(CreateGameView, BetLabel)
                                    KOLVAR_REF(CreateGameView, AcceptLabel) KOLVAR_REF(
                                        CreateGameView, CloseLabel)
                                        KOLVAR_REF(CreateGameView, TypeLabel) KOLVAR_REF(
                                            CreateGameView, TypeCoopText) KOLVAR_REF(CreateGameView,
                                                                                     TypeSingleText)
                                            KOLVAR_REF(CreateGameView, TimeLabel) KOLVAR_REF(
                                                CreateGameView, TimeNoneText)
                                                KOLVAR_REF(CreateGameView, ChatsLabel) KOLVAR_REF(
                                                    CreateGameView, SpectatorChatLabel)
                                                    KOLVAR_REF(CreateGameView, SpectatorsLabel)
                                                        KOLVAR_REF(CreateGameView, InviteOnlyLabel)
                                                            KOLVAR_REF(CreateGameView, BotsLabel)
                                                                KOLVAR_REF(CreateGameView,
                                                                           SpectatorsEnabledLabel);
    // Some field names, such as BetText and CloseButton, also occur in the chain above. They do
    // not clash, because each entry points to a member of its own view class.
    r.Register<GameSettingsView>("GameSettingsView") KOLVAR_REF(GameSettingsView, CloseButton)
        KOLVAR_REF(GameSettingsView, BetText) KOLVAR_REF(GameSettingsView, UITypeToggle) KOLVAR_REF(
            GameSettingsView, UIToggle5) KOLVAR_REF(GameSettingsView, UIToggle15)
            KOLVAR_REF(GameSettingsView, UIToggle60) KOLVAR_REF(GameSettingsView, UIToggle51)
                KOLVAR_REF(GameSettingsView, UIToggle101) KOLVAR_REF(GameSettingsView, UIToggle151)
                    KOLVAR_REF(GameSettingsView, UIChatToggle)
                        KOLVAR_REF(GameSettingsView, UISpectatorsToggle)
                            KOLVAR_REF(GameSettingsView, UIInviteToggle)
                                KOLVAR_REF(GameSettingsView, TypeCoopText)
                                    KOLVAR_REF(GameSettingsView, ScoreLabel)
                                        KOLVAR_REF(GameSettingsView, TimeLabel)
                                            KOLVAR_REF(GameSettingsView, ChatsLabel)
                                                KOLVAR_REF(GameSettingsView, SpectatorsLabel)
                                                    KOLVAR_REF(GameSettingsView, InviteOnlyLabel)
                                                        KOLVAR_REF(GameSettingsView, CloseLabel);
    r.Register<GameFinishedDetailsView>("GameFinishedDetailsView")
        KOLVAR_REF(GameFinishedDetailsView, Text);
    // Container and Room are left out because they are not part of the layout: code sets them on
    // the view before its mediator registers.
    r.Register<InviteRequestDetailsView>("InviteRequestDetailsView")
        KOLVAR_REF(InviteRequestDetailsView, BetText) KOLVAR_REF(InviteRequestDetailsView, TimeText)
            KOLVAR_REF(InviteRequestDetailsView, TypeText)
                KOLVAR_REF(InviteRequestDetailsView, ScoreText)
                    KOLVAR_REF(InviteRequestDetailsView, BetLabel)
                        KOLVAR_REF(InviteRequestDetailsView, TimeLabel)
                            KOLVAR_REF(InviteRequestDetailsView, TypeLabel)
                                KOLVAR_REF(InviteRequestDetailsView, ScoreLabel);
#undef KOLVAR_REF
}

}  // namespace kolvar::cardgame
