/*
 * Tells the component registry how layout data fills the board's components: a registered name is
 * paired with a C++ class, and a key with the member it sets. Ref keys take a member pointer, the
 * card sprite lists go through Names, which checks the JSON itself, and the waiting blips go
 * through a function that turns pointers into handles. RegisterBoardComponents has to run before a
 * layout that uses these names is read.
 */
#include "cardgame/CardView.h"
#include "cardgame/GameView.h"
#include "cardgame/HiddenCardsView.h"
#include "cardgame/KolvarSounds.h"
#include "cardgame/WaitingView.h"
#include "platform/engine/ui/ComponentRegistry.h"

namespace kolvar::cardgame {

namespace {
// A list of sprite names.
auto Names(std::vector<std::string> GameView::*member) {
    // The lambda captures only the member pointer, so one function serves all four suits. On bad
    // input the comma expression sets error and returns false.
    return [member](GameView& view, const nlohmann::json& v, std::string& error) {
        if (!v.is_array()) return error = "expects a list of sprite names", false;
        // Names are gathered in a local list and moved in at the end, so a bad entry leaves the
        // view's list as it was: ["a", 3] fails at 3 and "a" is not kept. An empty array is
        // accepted and empties the list.
        std::vector<std::string> names;
        for (const auto& item : v) {
            if (!item.is_string()) return error = "expects a list of sprite names", false;
            names.push_back(item.get<std::string>());
        }
        view.*member = std::move(names);
        return true;
    };
}
}  // namespace

void RegisterBoardComponents() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<GameView>("GameView")
        .Ref("KolvarAnimator", &GameView::KolvarAnimator)
        .Ref("DealerTop", &GameView::DealerTop)
        .Ref("DealerBottom", &GameView::DealerBottom)
        .Ref("DoubleButton", &GameView::DoubleButton)
        .Ref("DoubleButtonContainer", &GameView::DoubleButtonContainer)
        .Ref("BottomCardContainer", &GameView::BottomCardContainer)
        .Ref("RightCardContainer", &GameView::RightCardContainer)
        .Ref("TopCardContainer", &GameView::TopCardContainer)
        .Ref("LeftCardContainer", &GameView::LeftCardContainer)
        .Ref("CenterCardContainer", &GameView::CenterCardContainer)
        .Ref("Dealer", &GameView::Dealer)
        .Ref("BottomCardStack", &GameView::BottomCardStack)
        .Ref("TopCardStack", &GameView::TopCardStack)
        .Ref("RightCardStack", &GameView::RightCardStack)
        .Ref("CardTemplate", &GameView::CardTemplate)
        .Raw("CardClubs", Names(&GameView::CardClubs))
        .Raw("CardDiamonds", Names(&GameView::CardDiamonds))
        .Raw("CardSpades", Names(&GameView::CardSpades))
        .Raw("CardHearts", Names(&GameView::CardHearts));
    registry.Register<CardView>("CardView")
        .Ref("Button", &CardView::Button)
        .Ref("ShadowLeftImage", &CardView::ShadowLeftImage)
        .Ref("ShadowRightImage", &CardView::ShadowRightImage)
        .Ref("BackImage", &CardView::BackImage)
        .Ref("CardImage", &CardView::CardImage)
        .Ref("DisabledImage", &CardView::DisabledImage);
    registry.Register<WaitingView>("WaitingView")
        .Ref("Text", &WaitingView::Text)
        .RefList<engine::Image>("Blips", [](WaitingView& v, std::vector<engine::Image*> blips) {
            // Clearing first makes a second application replace the blips rather than append to
            // them.
            v.Blips.clear();
            for (auto* b : blips) v.Blips.push_back(base::MakeHandle(b));
        });
    registry.Register<HiddenCardsView>("HiddenCardsView")
        .Ref("InfoText", &HiddenCardsView::InfoText)
        .Ref("CloseButton", &HiddenCardsView::CloseButton)
        .Ref("CloseButtonText", &HiddenCardsView::CloseButtonText)
        .Ref("Card1", &HiddenCardsView::Card1)
        .Ref("Card2", &HiddenCardsView::Card2)
        .Ref("Card3", &HiddenCardsView::Card3);
    // No keys are registered here: the component is known by its name alone.
    registry.Register<KolvarSounds>("KolvarSounds");
}

}  // namespace kolvar::cardgame
