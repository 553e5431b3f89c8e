// The home screen's user panel, the chips' drop, and what happens right after the login: resuming
// the game the server says the user was in, else the account-deletion notice or the terms; the
// fortune wheel and a promotion offer.

#include <algorithm>

#include "connection/UserHelper.h"
#include "framework/CasualNumberHelper.h"
#include "framework/SOManager.h"
#include "lobby/HomeViewMediator.h"
#include "lobby/StartingView.h"
#include "platform/tween/SceneTweens.h"
#include "signin/SigninViews.h"

namespace kolvar::lobby {

using connection::UserHelper;
using framework::CasualNumberHelper;
using framework::SOManager;
using gameserver::SFSObjectPtr;

namespace {

// Yields null alike for a missing user, a missing variable and a variable holding null, so callers
// need a single pointer test.
SFSObjectPtr ObjectVariable(const gameserver::UserPtr& user, std::string_view name) {
    const auto* v = user ? user->GetVariable(name) : nullptr;
    return v && !v->IsNull() ? v->GetSFSObjectValue() : nullptr;
}

// The server sends these as longs; a smaller number may come as an int.
std::int64_t Whole(const SFSObjectPtr& o, std::string_view key) {
    if (auto v = o->TryGetLong(key)) return *v;
    return o->GetInt(key);
}

// The count arrives as text. A missing counts object, a missing key or "0" hides the badge; "3"
// writes 3 and shows it. When there is no count the old text stays, which does no harm on a hidden
// badge.
void ShowBadge(const Handle<SceneObject>& badge, const SFSObjectPtr& counts, std::string_view key) {
    auto* b = badge.Get();
    if (!b) return;
    const auto count = counts ? counts->TryGetUtfString(key) : std::nullopt;
    if (auto* text = b->FindInChildren<Text>(true); text && count) text->SetText(*count);
    b->SetActive(count && *count != "0");
}

}  // namespace

float HomeViewMediator::LevelBarWidth(std::int64_t mp, std::int64_t rp) {
    // The bar runs from 25 to 195 units: mp 50 of rp 200 gives 25 + 0.25 * 170 = 67.5. The test
    // for rp comes first, so a zero or negative requirement gives the shortest bar instead of a
    // division by zero, and the clamp keeps an mp above rp at 195.
    const double ratio = rp <= 0 ? 0.0 : std::clamp(double(mp) / double(rp), 0.0, 1.0);
    return static_cast<float>(25.0 + ratio * 170.0);
}

// Runs again on every update of the user's own variables, so each step has to be repeatable. The
// widgets are tested one by one, and a missing one is skipped without stopping the rest.
void HomeViewMediator::UpdateInfo() {
    auto* view = View.Get();
    auto me = smartFox_ ? smartFox_->Me() : nullptr;
    if (!view || !me) return;

    if (ProfilePictureService) {
        // Each run loads the picture anew. The earlier listener is taken off first, otherwise a
        // slow older load could finish last and overwrite the newer picture.
        if (picture_) picture_->Remove(pictureToken_);
        picture_ = ProfilePictureService->Load(me, true);
        // A picture that arrives after the home screen has gone is dropped.
        pictureToken_ = picture_ ? picture_->Then(view->ProfilePicture,
                                                  [p = view->ProfilePicture](const auto& texture) {
                                                      if (auto* image = p.Get(); image && texture)
                                                          image->SetTexture(texture);
                                                  })
                                 : 0;
    }
    if (auto* t = view->NameText.Get()) t->SetText(UserHelper::ScreenName(me).value_or(""));
    if (auto* t = view->PointsText.Get())
        t->SetText(CasualNumberHelper::ToCasual(UserHelper::Points(me), false));
    if (auto* t = view->GemsText.Get())
        t->SetText(CasualNumberHelper::ToCasual(UserHelper::Gems(me), false));
    if (auto* o = view->VipIcon.Get()) o->SetActive(UserHelper::IsVIP(me));
    if (auto* o = view->VipIconGold.Get()) o->SetActive(UserHelper::IsVIPSuper(me));

    // Without level data the texts and the bar keep what they showed before.
    if (auto level = UserHelper::Level(me)) {
        const std::int64_t mp = Whole(level, "mp");
        const std::int64_t rp = Whole(level, "rp");
        if (auto* t = view->LevelText.Get()) t->SetText(std::to_string(level->GetInt("l")));
        if (auto* t = view->RequiredPointText.Get())
            t->SetText(std::to_string(mp) + " / " + std::to_string(rp));
        if (auto* bar = view->LevelStar.Get()) bar->SetWidth(LevelBarWidth(mp, rp));
    }

    const auto counts = UserHelper::Notifications(me);
    ShowBadge(view->BadgeChat, counts, "umc");
    ShowBadge(view->BadgeFriendReqest, counts, "ucc");
}

// Hides and lifts all chips first, then gives each its own delayed drop, and finally schedules the
// next run of itself.
void HomeViewMediator::TQAnimation() {
    auto* view = View.Get();
    auto* tweens = Tweens();
    if (!view || !tweens) return;
    // The chips drop into place one after another, from 50 units above the middle of their row.
    for (const auto& chip : view->tqs) {
        auto* c = chip.Get();
        if (!c) continue;
        c->SetActive(false);
        auto position = c->Rect().LocalPosition();
        // The resting heights are recorded on the first run only, before the chip is moved to 50.
        // A later run could find a chip still on its way and would take that height for its place.
        if (!pYInited) pY.push_back(position.y);
        position.y = 50;
        c->Rect().SetLocalPosition(position);
    }
    pYInited = true;
    for (std::size_t i = 0; i < view->tqs.size() && i < pY.size(); ++i) {
        auto* c = view->tqs[i].Get();
        if (!c) continue;
        // Chip i starts after i * 0.125 seconds and falls for 0.05, so chip 2 drops from 0.25 to
        // 0.30 and is down before chip 3 starts at 0.375. It stays hidden until its own drop
        // begins.
        tween::MoveLocalY(*tweens, c->Rect(), pY[i], 0.05)
            .SetDelay(0.125 * double(i))
            .OnStart([chip = view->tqs[i]] {
                if (auto* o = chip.Get()) o->SetActive(true);
            });
    }
    // The timer calls this method again, which sets the next timer, so the animation repeats until
    // the view is gone.
    chipAnimation_ = tweens->Delay(View, kChipAnimationPeriod, [h = View, this] {
        if (h) TQAnimation();
    });
}

// Decides once per raised ContinueGameControl. While the resume variable is missing the flag stays
// up and the next variables update tries again; once the variable is there the flag is cleared and
// later updates return at the first line.
void HomeViewMediator::ContinueGame() {
    if (!ContinueGameControl) return;
    auto me = smartFox_ ? smartFox_->Me() : nullptr;
    if (!me || !me->GetVariable(UserHelper::RESUME)) {
        // The target comes with a later update of the user's variables; the cover goes after a
        // while anyway, so a server that never sends it does not leave the screen covered.
        ShowStartingCover();
        // Updates may come several times during the wait. A running timer is left alone, since
        // restarting it each time would keep pushing the fallback back.
        if (!coverTimer_.IsActive())
            if (auto* tweens = Tweens())
                coverTimer_ = tweens->Delay(View, kStartingCoverFallback, [h = View, this] {
                    if (h) DestroyStartingCover();
                });
        return;
    }
    ContinueGameControl = false;
    // The fallback timer of the waiting phase must not survive into the resume phase, where it
    // would remove the new cover too early.
    coverTimer_.Kill();
    const auto target = ObjectVariable(me, UserHelper::RESUME);
    // The variable can exist without a game to return to; the "ngt" key is what marks a real
    // target.
    if (target && target->ContainsKey("ngt")) {
        SOManager::nextGameType = target->GetInt("ngt");
        SOManager::nextRoomGroup = target->GetUtfString("nrg");
        SOManager::nextRoomName = target->GetUtfString("nrn");
        SOManager::nextRoomSlot = target->GetInt("nrs");
        // The call takes no arguments: the target travels in the static fields, which therefore
        // have to be filled before it.
        SOManager::next();
        ShowStartingCover();
        if (auto* tweens = Tweens())
            coverTimer_ = tweens->Delay(View, kResumeCover, [h = View, this] {
                if (h) DestroyStartingCover();
            });
    } else {
        DestroyStartingCover();
        const auto account = ObjectVariable(me, UserHelper::PRIVATE_VARIABLES);
        const auto deletion = account ? account->GetSFSObject("sd") : nullptr;
        // A pending deletion goes before the terms: with "d" set, the terms stay closed even if
        // "ua" is 0. Without the account variable neither window opens.
        if (deletion && deletion->GetBool("d")) {
            if (views_) views_->Get<signin::AccountDeletingView>(true);
        } else if (account && account->GetInt("ua") == 0) {
            ViewNamed("HowToView", true);
        }
    }
    smartFox_->UpdateSettings();
}

// The arguments are not used; the response only serves as the moment to look at the wheel and the
// promotion. The two checks are independent, so one response can open both windows.
void HomeViewMediator::OnFortuneWheelResponse(const std::string&, const std::string&, std::int64_t,
                                              bool) {
    base::Log::Info("OnFortuneWheelResponse");
    // The member forms come first: the guest login only made them possible.
    if (fortuneWheel_ && fortuneWheel_->IsAvailable() && !SOManager::signup &&
        !SOManager::forgotPassword && storeViews_)
        storeViews_->OpenFortuneWheel();
    auto me = smartFox_ ? smartFox_->Me() : nullptr;
    const auto account = ObjectVariable(me, UserHelper::PRIVATE_VARIABLES);
    // A missing "ep" or a number outside 1 to 3 opens nothing.
    if (const auto promotion = account ? account->TryGetInt("ep") : std::nullopt;
        promotion && *promotion >= 1 && *promotion <= 3 && storeViews_)
        storeViews_->OpenPromotion(*promotion);
}

void HomeViewMediator::OnUserVariablesUpdate(const gameserver::UserPtr& user,
                                             const std::vector<std::string>&,
                                             const gameserver::EventPtr&) {
    // Updates of other users arrive here too and must not touch this panel or the resume decision.
    if (!smartFox_ || !smartFox_->IsItMe(user)) return;
    ContinueGame();
    UpdateInfo();
}

void HomeViewMediator::ShowStartingCover() {
    if (views_) views_->Get<StartingView>(true);
}

void HomeViewMediator::DestroyStartingCover() {
    // Killed along with the cover, so that a timer set for this cover cannot remove one shown
    // later.
    coverTimer_.Kill();
    if (views_) views_->Destroy<StartingView>();
}

}  // namespace kolvar::lobby
