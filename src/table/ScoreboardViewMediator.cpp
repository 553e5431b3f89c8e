/*
 * Fills the scoreboard once, when its view registers, from the recorded hands and the current
 * table. OnRegister checks the model first and either hides the panel and schedules its close, or
 * sets the labels, then the player blocks, then the score columns with their totals, and scrolls
 * last because the cells must exist by then. Callbacks that run later hold handles or shared
 * copies, since the view can be gone before they fire. The command at the end opens the same view
 * through the view manager that Close uses to destroy it.
 */
#include "table/ScoreboardViewMediator.h"

#include "connection/UserHelper.h"
#include "framework/LibraryManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ui/RichText.h"
#include "table/GameRoomHelper.h"

namespace kolvar::table {

namespace {

// Null stands both for an index past the end and for an entry whose object is gone, so callers
// need one test, and a layout may list fewer blocks than there are seats.
template <typename T>
T* At(const std::vector<Handle<T>>& list, size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}

// "rl": the robots' seat numbers, an array of integers.
bool IsRobotSeat(const gameserver::RoomPtr& room, std::int32_t seat) {
    // A null room, an absent variable or a null array leaves `seats` null; the loop is then
    // skipped and the answer is false.
    const auto* robots = room ? room->GetVariable(GameRoomHelper::ROBOT_SLOTS) : nullptr;
    auto seats = robots ? robots->GetSFSArrayValue() : nullptr;
    for (size_t i = 0; seats && i < seats->Size(); ++i)
        if (seats->GetInt(i, -1) == seat) return true;
    return false;
}

// Side 0 shows seat 1, else seat 3; side 1 seat 2, else seat 4.
std::int32_t SideScore(const TurnScores& hand, int side) {
    // The first seat found wins and the two are not added: for side 0, {1: 50, 3: 120} gives 50,
    // while {3: 120} gives 120.
    for (std::int32_t seat : {side == 0 ? 1 : 2, side == 0 ? 3 : 4})
        if (auto it = hand.find(seat); it != hand.end()) return it->second;
    return 0;
}

}  // namespace

// The last two services are optional, so each use tests them; without them pictures stay as they
// are and a click opens no profile.
void ScoreboardViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    model_ = in.Get<IScoreboardModel>();
    pictures_ = Optional<connection::IProfilePictureService>(in);
    neighbours_ = Optional<ITableNeighbours>(in);
}

void ScoreboardViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    if (!model_ || !model_->IsAvailable()) {
        // The panel is hidden at once, so nothing empty shows during the delay before it is
        // closed.
        view->Object()->SetActive(false);
        auto self = base::MakeHandle(this);
        if (auto* tweens = s_.Tweens())
            tweens->Delay(View, kEmptyCloseDelay, [self] {
                if (self) self->Close();
            });
        return;
    }
    if (auto* text = view->CloseButtonText.Get()) text->SetText(s_.T("KAPAT"));
    if (auto* close = view->CloseButton.Get()) {
        auto self = base::MakeHandle(this);
        close->onClick.AddListener([self] {
            if (self) self->Close();
        });
    }
    if (auto* label = view->TotalScoreLabel.Get()) label->SetText(s_.T("=SKOR="));
    ShowPlayers(*view);
    ShowHands(*view);
    if (auto* scroller = view->ScoreScroller.Get()) {
        // The position is set now and again after kScrollSettleDelay, because the cells were only
        // just added and the layout may still move the content.
        scroller->SetNormalizedPosition({0, 0});
        if (auto* tweens = s_.Tweens()) {
            auto handle = view->ScoreScroller;
            tweens->Delay(handle, kScrollSettleDelay, [handle] {
                if (auto* s = handle.Get()) s->SetNormalizedPosition({0, 0});
            });
        }
    }
}

void ScoreboardViewMediator::ShowPlayers(ScoreboardView& view) {
    auto table = s_.Rooms ? s_.Rooms->CurrentGame() : nullptr;
    // Without a table the capacity is 0 and every block is hidden; with a capacity of 2, seats 3
    // and 4 are.
    const std::int32_t capacity = table ? table->MaxUsers() : 0;
    for (std::int32_t seat = 1; seat <= ScoreboardView::kSeats; ++seat) {
        // Seats count from 1 and the view's lists from 0, so seat 3 uses entry 2.
        const size_t i = static_cast<size_t>(seat - 1);
        auto* block = At(view.UserContainer, i);
        auto* name = At(view.UsernameText, i);
        auto* picture = At(view.UserImage, i);
        auto holder = GameRoomHelper::Seat(table, seat);
        if (!holder || seat > capacity) {
            if (block) block->SetActive(false);
            continue;
        }
        if (block) block->SetActive(true);
        const bool robotSeat = IsRobotSeat(table, seat);
        gameserver::UserPtr user;
        if (auto id = holder->UserId(); id && !id->empty() && s_.SmartFox)
            user = s_.SmartFox->Client().GetUserByName(*id);
        // Someone holds the seat but the client cannot find the user: the block stays visible with
        // an empty name, and no picture or click is set up.
        if (!user && !robotSeat) {
            if (name) name->SetText("");
            continue;
        }
        // A user whose name contains "_R" is shown as a robot even when the seat is not in the
        // robot list; a listed seat may also have no user at all.
        if (robotSeat || (user && user->Name().find("_R") != std::string::npos)) {
            // Named as on its seat and in the result sentence.
            const std::string own =
                user ? connection::UserHelper::ScreenName(user).value_or(std::string()) : "";
            if (name) name->SetText(own.empty() ? s_.T("Bot") : engine::EscapeRichText(own));
            if (auto sprite = framework::SpriteHelper::ToSprite("Game-Bot"); sprite && picture)
                picture->SetTexture(sprite->TextureRef());
            continue;
        }
        if (name)
            name->SetText(engine::EscapeRichText(
                connection::UserHelper::ScreenName(user).value_or(std::string())));
        if (pictures_ && picture) {
            // The picture can arrive after the panel has closed, so the callback keeps a handle to
            // the image rather than the raw pointer.
            auto target = view.UserImage[i];
            if (auto promise = pictures_->Load(user, true))
                promise->Then(View, [target](const std::shared_ptr<engine::Texture>& texture) {
                    if (auto* image = target.Get(); image && texture) image->SetTexture(texture);
                });
        }
        if (auto* button = At(view.UserButton, i)) {
            // The listener captures copies, not `this`, and so does not depend on the mediator's
            // lifetime.
            auto neighbours = neighbours_;
            auto s = s_;
            button->onClick.AddListener([neighbours, user, s] {
                if (neighbours) neighbours->OpenProfile(user, false);
                s.Click();
            });
        }
    }
}

void ScoreboardViewMediator::ShowHands(ScoreboardView& view) {
    auto* templ = view.ScoreCellPrefab.Get();
    SceneObject* columns[2] = {view.ScoreContainerTeam1.Get(), view.ScoreContainerTeam2.Get()};
    std::int32_t totals[2] = {0, 0};
    const auto hands = model_->Get();
    for (size_t hand = 0; hand < hands.size(); ++hand) {
        for (int side = 0; side < 2; ++side) {
            const std::int32_t score = hands[hand] ? SideScore(*hands[hand], side) : 0;
            // Added before the checks below, so the totals stay right even when the cell template
            // or a column is missing.
            totals[side] += score;
            if (!templ || !columns[side]) continue;
            SceneObject* cell = templ->GetScene().Copy(*templ, columns[side]);
            if (!cell) continue;
            cell->SetActive(true);
            // Backgrounds repeat by hand: with two names, hands 0 and 2 take the first and hand 1
            // the second, alike in both columns. The test for an empty list also prevents a
            // remainder by zero.
            if (!view.ScoreCellBackgrounds.empty())
                if (auto* background = cell->Find<Image>())
                    background->SetSpriteByName(
                        view.ScoreCellBackgrounds[hand % view.ScoreCellBackgrounds.size()]);
            auto* texts = cell->Find<ScoreboardCellView>();
            if (!texts) continue;
            if (auto* t = texts->ScoreText.Get()) t->SetText(std::to_string(score));
            if (auto* t = texts->TurnText.Get()) {
                t->SetText(s_.T("{0}. El", {std::to_string(hand + 1)}));
                // The hand number, counted from 1, shows in the first column only, as both cells
                // of a row belong to one hand.
                t->Object()->SetActive(side == 0);
            }
        }
    }
    if (auto* t = view.TotalScoreTeam1.Get()) t->SetText(std::to_string(totals[0]));
    if (auto* t = view.TotalScoreTeam2.Get()) t->SetText(std::to_string(totals[1]));
}

void ScoreboardViewMediator::Close() {
    if (auto* view = View.Get(); view && s_.Views) s_.Views->Destroy(*view);
    s_.Click();
}

void ShowScoreboardCommand::Execute() {
    if (s_.Rooms && s_.Rooms->CurrentGame() && s_.Views) s_.Views->Get<ScoreboardView>(true);
}

}  // namespace kolvar::table
