/*
 * Fills and animates the leaderboard screen and its rows. On registering, the screen mediator
 * hides the panel, ranks the top players and the friends by chips, copies a row for each entry and
 * then slides the panel in while it fades up. It takes both lists once and does not listen for
 * later updates. A row mediator reads the rank and entry that Fill stored on its view, then loads
 * the thumbnail, which may arrive later. Closing plays the slide in reverse direction and destroys
 * the view at its end.
 */
#include "lobby/LeaderboardViewMediator.h"

#include <algorithm>

#include "framework/CasualNumberHelper.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Scene.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::lobby {

using table::widgets::OnClick;
using table::widgets::SetText;

// Most chips first. The sort is stable, so equal entries keep their incoming order and still get
// different ranks: 500, 900, 500 becomes 900, 500, 500 with ranks 1, 2 and 3.
std::vector<LeaderboardItemHelper> LeaderboardViewMediator::Ranked(
    std::vector<LeaderboardItemHelper> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const LeaderboardItemHelper& a, const LeaderboardItemHelper& b) {
                         return a.Points() > b.Points();
                     });
    return items;
}

void LeaderboardViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    leaderboard_ = table::Optional<ILeaderboardService>(in);
    friends_ = table::Optional<IFriendList>(in);
}

void LeaderboardViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    // The fade needs a CanvasGroup, so one is added when the layout has none. Alpha and position
    // are set to the hidden state first, so that the opening animation starts from there.
    auto* group = view->Object()->Find<engine::CanvasGroup>();
    if (!group) group = view->Object()->Add<engine::CanvasGroup>();
    group->SetAlpha(0);
    if (auto* container = view->Container.Get()) container->SetAnchoredPosition({0, kHiddenY});

    OnClick(view->Overlay, [this] { Close(); });
    OnClick(view->CloseButton, [this] { Close(); });
    // The selected tab is the one drawn in front.
    OnClick(view->Top25Button, [this] {
        // The first sibling is drawn first and so ends up behind. Both lists stay active; only
        // their drawing order changes.
        if (auto* v = View.Get(); v && v->FriendsContainer)
            v->FriendsContainer->Object().MoveToFirst();
        s_.Click();
    });
    OnClick(view->FriendsButton, [this] {
        if (auto* v = View.Get(); v && v->Top25Container) v->Top25Container->Object().MoveToFirst();
        s_.Click();
    });

    Fill(view->Top25Scroller.Get(), Ranked(leaderboard_ ? leaderboard_->GetLeaderboard()
                                                        : std::vector<LeaderboardItemHelper>{}));
    // Friend records use the same keys as leaderboard entries, so both tabs share the ranking and
    // the row code.
    std::vector<LeaderboardItemHelper> friends;
    if (friends_)
        for (const auto& record : friends_->GetFriends())
            if (record) friends.emplace_back(record);
    Fill(view->FriendsScroller.Get(), Ranked(std::move(friends)));

    SetText(view->FriendsButtonText, s_.T("Arkadaşlar"));
    SetText(view->Top25ButtonText, s_.T("Top 25"));

    if (auto* tweens = s_.Tweens()) {
        tween::FadeGroup(*tweens, *group, 1, kSlideSeconds);
        if (auto* container = view->Container.Get())
            tween::MoveAnchoredY(*tweens, *container, 0, kSlideSeconds)
                .SetEase(tween::Ease::OutBack);
    } else {
        // Without tweens nothing would ever undo the hidden state set above, so the final state is
        // applied directly.
        group->SetAlpha(1);
        if (auto* container = view->Container.Get()) container->SetAnchoredPosition({0, 0});
    }
}

// Expects items already in rank order, because the rank is just the index plus one. If a copy
// fails, its rank is left out and the following rows keep theirs.
void LeaderboardViewMediator::Fill(engine::ScrollRect* list,
                                   const std::vector<LeaderboardItemHelper>& items) {
    auto* view = View.Get();
    auto* templ = view ? view->ListItemTemplate.Get() : nullptr;
    auto* content = list ? list->Content() : nullptr;
    if (!templ || !content) return;
    auto& scene = view->Object()->GetScene();
    for (size_t i = 0; i < items.size(); ++i) {
        auto* object = scene.Copy(*templ->Object(), &content->Object());
        auto* row = object ? object->Find<LeaderboardListItemView>() : nullptr;
        if (!row) continue;
        // The row's mediator reads Order and Item in its OnRegister, so both must be set by then.
        row->Order = std::int32_t(i + 1);
        row->Item = items[i];
        object->SetActive(true);
    }
}

void LeaderboardViewMediator::Close() {
    auto* view = View.Get();
    if (!view || closing_) return;
    // Both the overlay and the close button lead here; the flag stops a second click during the
    // slide from starting another close.
    closing_ = true;
    s_.Click();
    // Holds its own copies of the view handle and the view service, so it does not depend on the
    // mediator when the tween completes, and does nothing if the view has already gone.
    auto destroy = [h = View, views = s_.Views] {
        if (auto* v = h.Get(); v && views) views->Destroy(*v);
    };
    auto* tweens = s_.Tweens();
    auto* group = view->Object()->Find<engine::CanvasGroup>();
    auto* container = view->Container.Get();
    // With nothing to animate, the view is destroyed at once.
    if (!tweens || !container) return destroy();
    if (group) tween::FadeGroup(*tweens, *group, 0, kSlideSeconds);
    tween::MoveAnchoredY(*tweens, *container, kHiddenY, kSlideSeconds)
        .SetEase(tween::Ease::OutBack)
        .OnComplete(destroy);
}

void LeaderboardListItemViewMediator::Inject(inject::Injector& in) {
    pictures_ = table::Optional<connection::IProfilePictureService>(in);
}

void LeaderboardListItemViewMediator::OnRegister() {
    auto* row = View.Get();
    if (!row) return;
    // Odd ranks take Background2 and even ranks Background1: rank 1 gives 1 % 2 == 1, rank 2 gives
    // 0.
    if (auto* background = row->Object()->Find<engine::Image>())
        background->SetSpriteByName(row->Order % 2 == 1 ? row->Background2 : row->Background1);
    SetText(row->OrderText, std::to_string(row->Order));
    SetText(row->NameText, row->Item.ScreenName());
    SetText(row->PointsText, framework::CasualNumberHelper::ToCasual(row->Item.Points(), false));
    const std::string thumb = row->Item.PhotoThb();
    // The row then keeps the picture that came with its template.
    if (!pictures_ || thumb.empty()) return;
    _promise = pictures_->Load(std::optional<std::string>(thumb));
    if (!_promise) return;
    _promise->Then(View, [h = View](const std::shared_ptr<engine::Texture>& texture) {
        if (auto* r = h.Get())
            if (auto* picture = r->ProfilePicture.Get(); picture && texture)
                picture->SetTexture(texture);
    });
}

void LeaderboardListItemViewMediator::OnRemove() {
    // Drops the listeners so that a thumbnail arriving late is no longer delivered to a removed
    // row.
    if (_promise) _promise->RemoveAllListeners();
    _promise.reset();
}

}  // namespace kolvar::lobby
