/*
 * Shows the ranked list of best users and asks the server for another list when a type or category
 * button is pressed. A press puts up the loading view, marks the button and sends the request; the
 * answer comes back through BestUsersCommand, which hands it to the open mediator's Fill or
 * creates the view with it. Fill takes the selected type and category from the answer, refills the
 * cards and removes the loading view after a short delay. Two delayed calls share that loading
 * view, one for the answer and one for its absence, so each new step kills those it replaces.
 */
#include "lobby/BestUsersViewMediator.h"

#include "connection/SmartFoxExtensionCommands.h"
#include "framework/AlertView.h"
#include "framework/CasualNumberHelper.h"
#include "platform/base/Log.h"

namespace kolvar::lobby {

using framework::CasualNumberHelper;
using gameserver::SFSObject;
using table::widgets::OnClick;
using table::widgets::SetText;
using table::widgets::Show;

namespace {

constexpr const char* kTypeSelected = "BestUsersTypeSelected";
constexpr const char* kType = "BestUsersType";
constexpr const char* kCategorySelected = "BestUsersCategorySelected";
constexpr const char* kCategory = "BestUsersCategory";
constexpr const char* kBorderVip = "BestUsersProfileImageBorderVip";
constexpr const char* kBorder = "BestUsersProfileImageBorder";
// Cards from index 3 on, that is from rank 4, have their bottom part hidden in OnRegister.
constexpr std::size_t kCardsWithDecoration = 3;

// Button numbers count from 1 while the vector counts from 0, so selected 2 lights buttons[1]. A
// selected value of 0 matches no button and leaves them all unlit.
void Mark(const std::vector<Handle<engine::Button>>& buttons, std::int32_t selected, const char* on,
          const char* off) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (auto* b = buttons[i].Get())
            if (auto* image = b->Object()->Find<engine::Image>())
                image->SetSpriteByName(static_cast<std::int32_t>(i) + 1 == selected ? on : off);
}

}  // namespace

BestUserRecord BestUserRecord::From(const SFSObject& data) {
    BestUserRecord r;
    r.Id = data.GetUtfString("userId");
    r.ScreenName = data.GetUtfString("screenName");
    // Points sit one level down, under "p" inside "b_p"; without that object the default 0 stays.
    if (auto points = data.GetSFSObject("b_p")) r.Points = points->GetLong("p", 0);
    if (auto level = data.GetSFSObject("level"))
        r.LevelText = std::to_string(level->GetInt("l", 1));
    r.IsVip = data.GetBool("isVip", false);
    if (auto profile = data.GetSFSObject("profile")) r.PhotoThb = profile->GetUtfString("thb");
    return r;
}

std::vector<BestUserRecord> ReadBestUsers(const gameserver::SFSObjectPtr& answer) {
    std::vector<BestUserRecord> out;
    auto list = answer ? answer->GetSFSArray("ul") : nullptr;
    if (!list) return out;
    for (std::size_t i = 0; i < list->Size(); ++i) {
        auto record = list->GetSFSObject(i);
        // The id is required because a record without one names no user. Skipping it moves the
        // later records up, so ranks on the cards stay without gaps.
        if (!record || record->GetUtfString("userId").empty()) {
            base::Log::Warning("BestUsers: record ", i, " has no user id, skipped");
            continue;
        }
        out.push_back(BestUserRecord::From(*record));
    }
    return out;
}

void BestUsersViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    pictures_ = table::Optional<connection::IProfilePictureService>(in);
}

void BestUsersViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    // Every button callback captures this handle and tests it, since a click may come after the
    // mediator is gone.
    auto self = base::MakeHandle(this);
    OnClick(view->BackButton, [self] {
        if (!self) return;
        self->s_.Click();
        if (auto* v = self->View.Get(); v && self->s_.Views) self->s_.Views->Destroy(*v);
    });
    SetText(view->TitleText, s_.T("EN İYİLER"));
    for (std::size_t i = kCardsWithDecoration; i < view->BestUserItems.size(); ++i)
        if (auto* card = view->BestUserItems[i].Get()) Show(card->bottom, false);
    for (std::size_t i = 0; i < view->typeButton.size(); ++i)
        OnClick(view->typeButton[i], [self, i] {
            // Turns the zero-based index into the 1-based number that the server request and Mark
            // both use.
            if (self) self->OnTypeButton(static_cast<std::int32_t>(i) + 1);
        });
    for (std::size_t i = 0; i < view->categoryButton.size(); ++i)
        OnClick(view->categoryButton[i], [self, i] {
            if (self) self->OnCategoryButton(static_cast<std::int32_t>(i) + 1);
        });
    // Shows an answer stored on the view before registration; with none stored, Fill returns at
    // once and the cards keep their layout state.
    Fill(view->Data);
}

void BestUsersViewMediator::OnRemove() {
    // Both delays would otherwise remain pending after the mediator has left its view.
    busyHide_.Kill();
    busyWatchdog_.Kill();
}

void BestUsersViewMediator::Fill(const gameserver::SFSObjectPtr& answer) {
    auto* view = View.Get();
    if (!view || !answer) return;
    // A normalized position of 1 is the top of the list, so a new ranking starts at its first
    // card.
    if (auto* scroll = view->BestUsersScroll.Get()) scroll->SetVerticalNormalizedPosition(1);
    // The marks follow the answer, not the last press, so buttons and cards describe the same list
    // even when answers arrive late.
    lastButtonType = answer->GetInt("type", 0);
    MarkTypes(lastButtonType);
    lastButtonCategory = answer->GetBool("duello", false) ? kDuels : kTableGames;
    MarkCategories(lastButtonCategory);
    // All cards are hidden first and FillCard shows the used ones again. With 10 cards and 4
    // records, the last 6 stay hidden; records beyond the number of cards are dropped.
    for (const auto& card : view->BestUserItems)
        if (auto* c = card.Get()) c->Object()->SetActive(false);
    const auto records = ReadBestUsers(answer);
    for (std::size_t i = 0; i < records.size() && i < view->BestUserItems.size(); ++i)
        if (auto* card = view->BestUserItems[i].Get()) FillCard(*card, i + 1, records[i]);
    busyHide_.Kill();
    // The answer has arrived, so the long timeout must not fire later and close a loading view
    // that belongs to a newer request.
    busyWatchdog_.Kill();
    if (auto* tweens = s_.Tweens())
        busyHide_ = tweens->Delay(View, kBusyHideDelay, [views = s_.Views] {
            if (views) views->Destroy<framework::LoadingView>();
        });
}

void BestUsersViewMediator::FillCard(BestUserItemView& card, std::size_t rank,
                                     const BestUserRecord& record) {
    SetText(card.NumberText, std::to_string(rank));
    SetText(card.NameText, record.ScreenName);
    // Chips are written in the short casual form, not as the full number.
    SetText(card.TQText, CasualNumberHelper::ToCasual(record.Points, true));
    card.Object()->SetActive(true);
    SetText(card.LevelText, record.LevelText);
    if (auto* border = card.Border.Get())
        border->SetSpriteByName(record.IsVip ? kBorderVip : kBorder);
    if (auto* picture = card.ProfilePicture.Get()) {
        // Cards are reused between answers, so the previous user's picture is cleared and hidden
        // until the new one has loaded.
        picture->SetTexture(nullptr);
        picture->Object()->SetActive(false);
    }
    // Set before the load starts, because the callback compares it with the address it asked for.
    // It is also set when empty, so a late picture for the former user is refused.
    card.ProfilePictureURL = record.PhotoThb;
    if (!pictures_ || record.PhotoThb.empty()) return;
    auto promise = pictures_->Load(std::optional<std::string>(record.PhotoThb));
    if (!promise) return;
    auto handle = base::MakeHandle(&card);
    const std::string asked = record.PhotoThb;
    promise->Then(handle, [handle, asked](const std::shared_ptr<engine::Texture>& texture) {
        auto* c = handle.Get();
        // A card refilled with another user in the meantime keeps its new picture.
        if (!c || c->ProfilePictureURL != asked) return;
        if (auto* picture = c->ProfilePicture.Get()) {
            picture->SetTexture(texture);
            picture->Object()->SetActive(true);
        }
    });
}

void BestUsersViewMediator::OnTypeButton(std::int32_t type) {
    if (s_.Views) s_.Views->Get<framework::LoadingView>(true);
    // Restarts the timeout, so the 15 seconds count from the latest press.
    busyWatchdog_.Kill();
    if (auto* tweens = s_.Tweens())
        busyWatchdog_ = tweens->Delay(View, kBusyWatchdog, [views = s_.Views] {
            if (views) views->Destroy<framework::LoadingView>();
        });
    MarkTypes(type);
    auto params = SFSObject::NewInstance();
    params->PutInt("type", type);
    // The flag is sent for duels only; Fill likewise reads a missing flag as table games.
    if (lastButtonCategory == kDuels) params->PutBool("duello", true);
    s_.Send(connection::SmartFoxExtensionCommands::GetBestUsers, params, nullptr);
    s_.Click();
}

void BestUsersViewMediator::OnCategoryButton(std::int32_t category) {
    // Must be stored before OnTypeButton runs, which reads it to decide on the duel flag. The type
    // sent along is the one from the last answer.
    lastButtonCategory = category;
    MarkCategories(category);
    OnTypeButton(lastButtonType);
}

void BestUsersViewMediator::MarkTypes(std::int32_t selected) {
    if (auto* view = View.Get()) Mark(view->typeButton, selected, kTypeSelected, kType);
}

void BestUsersViewMediator::MarkCategories(std::int32_t selected) {
    if (auto* view = View.Get()) Mark(view->categoryButton, selected, kCategorySelected, kCategory);
}

void BestUsersCommand::Inject(inject::Injector& in) {
    views_ = in.Get<framework::IViewManagerService>();
}

void BestUsersCommand::Execute() {
    if (Command != kActsOn || !views_) return;
    if (auto* open = views_->GetOnly<BestUsersView>()) {
        // Fill needs the mediator. If the view has none of this kind yet, the answer is left in
        // Data, where OnRegister looks for it.
        if (auto* mediator = dynamic_cast<BestUsersViewMediator*>(open->ViewMediator())) {
            mediator->Fill(Data);
            return;
        }
        open->Data = Data;
        return;
    }
    if (auto* view = views_->Create<BestUsersView>()) view->Data = Data;
}

}  // namespace kolvar::lobby
