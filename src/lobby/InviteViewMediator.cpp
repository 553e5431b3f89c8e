/*
 * Drives two dialogs around a game table: the invitation list and the waiting dialog with its
 * blinking blips. When the invitation list registers, it filters the salon's users and the friend
 * list, turns the survivors into rows and gives each row's button its own way of sending: a room
 * invitation for a user, an extension request with an id for a friend. Both lists are filled up
 * front, so changing tabs just swaps which one is active. The waiting dialog leads either to the
 * invitation list or to a start request to the server. The room, picture, friend and view services
 * are checked for null before use.
 */
#include "lobby/InviteViewMediator.h"

#include <algorithm>

#include "connection/SmartFoxExtensionCommands.h"
#include "connection/UserHelper.h"
#include "connection/UserSettingsHelper.h"
#include "framework/CasualNumberHelper.h"
#include "framework/SOManager.h"
#include "platform/engine/Scene.h"
#include "platform/engine/services/TurkishCulture.h"
#include "platform/tween/SceneTweens.h"
#include "table/IIngameModel.h"

namespace kolvar::lobby {

using connection::UserHelper;
using gameserver::SFSObject;
using gameserver::SFSObjectPtr;
using table::widgets::OnClick;
using table::widgets::SetText;
using table::widgets::Show;

namespace {

// A friend record's flags read 1 when the record does not carry them.
std::int32_t Flag(const SFSObject& record, const char* key) {
    return record.ContainsKey(key) ? record.GetInt(key, 1) : 1;
}

// The chips sit one level down, under "p" in the nested "b_p" object; a record without that object
// counts as 0.
std::int64_t FriendPoints(const SFSObject& record) {
    auto points = record.GetSFSObject("b_p");
    return points ? points->GetLong("p", 0) : 0;
}

// An empty result means there is no profile object or no thumbnail in it; the caller then skips
// the picture load.
std::string FriendThumb(const SFSObject& record) {
    auto profile = record.GetSFSObject("profile");
    return profile ? profile->GetUtfString("thb") : std::string();
}

// A template because the promise type depends on which Load overload the caller used. The picture
// may arrive after the row has gone, so the callback holds a handle and checks it again before
// touching the row.
template <typename Promise>
void ShowPicture(const std::shared_ptr<Promise>& promise, InviteUserItemView& row) {
    if (!promise) return;
    auto handle = base::MakeHandle(&row);
    promise->Then(handle, [handle](const std::shared_ptr<engine::Texture>& texture) {
        if (auto* r = handle.Get())
            if (auto* picture = r->ProfilePicture.Get()) picture->SetTexture(texture);
    });
}

}  // namespace

void InviteViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    pictures_ = table::Optional<connection::IProfilePictureService>(in);
    friends_ = table::Optional<IFriendList>(in);
}

// A user stays only when both settings read exactly 1: with Visible 1 and Invitation 0 the user is
// dropped. Null users, users without settings and those with a room number above 0 go too. Without
// a service in me, the own user cannot be recognised and is not filtered out.
std::vector<gameserver::UserPtr> InviteViewMediator::Eligible(
    std::vector<gameserver::UserPtr> users, const connection::ISmartFoxService* me) {
    // Sorting before the filter is enough, because erase_if keeps the relative order of what
    // remains.
    framework::SOManager::SortUser(users);
    std::erase_if(users, [me](const gameserver::UserPtr& user) {
        if (!user || (me && me->IsItMe(user)) || UserHelper::RoomNo(user) > 0) return true;
        const auto settings = UserHelper::Settings(user);
        if (!settings) return true;
        const connection::UserSettingsHelper helper(settings);
        return helper.Visible() != 1 || helper.Invitation() != 1;
    });
    return users;
}

std::vector<SFSObjectPtr> InviteViewMediator::EligibleFriends(std::vector<SFSObjectPtr> friends) {
    // Null records must go before the sort, whose comparison dereferences both sides. A record
    // lacking either flag passes, since Flag then gives 1.
    std::erase_if(friends, [](const SFSObjectPtr& f) {
        return !f || Flag(*f, "isVisible") != 1 || Flag(*f, "invitation") != 1;
    });
    // Stable, so friends with equal names keep the order of the friend list.
    std::stable_sort(friends.begin(), friends.end(),
                     [](const SFSObjectPtr& a, const SFSObjectPtr& b) {
                         return engine::TurkishCompare(a->GetUtfString("screenName"),
                                                       b->GetUtfString("screenName")) < 0;
                     });
    return friends;
}

void InviteViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    // The click handlers hold a handle instead of the bare pointer and test it, so a click after
    // the mediator is gone does nothing.
    auto self = base::MakeHandle(this);
    OnClick(view->CloseButton, [self] {
        if (self) self->Close();
    });
    OnClick(view->SaloonButton, [self] {
        if (self) self->Select(Tab::Saloon);
    });
    OnClick(view->FriendsButton, [self] {
        if (self) self->Select(Tab::Friends);
    });
    Select(Tab::Saloon);
    SetText(view->TitleText, s_.T("Davet Et"));
    SetText(view->SaloonText, s_.T("Salondakiler"));
    SetText(view->SaloonSelectedText, s_.T("Salondakiler"));
    SetText(view->FriendsText, s_.T("Arkadaşlar"));
    SetText(view->FriendsSelectedText, s_.T("Arkadaşlar"));

    const auto salon = s_.Rooms ? s_.Rooms->CurrentRoom() : nullptr;
    if (salon)
        for (const auto& user : Eligible(salon->UserList(), s_.SmartFox.get())) {
            auto* row = AddRow(view->Scroller, UserHelper::ScreenName(user).value_or(""),
                               UserHelper::Points(user));
            if (!row) continue;
            // The button's handle is copied into the handler because the row pointer serves only
            // while the rows are being built.
            OnClick(row->InviteButton, [self, user, button = row->InviteButton] {
                if (!self || !button) return;
                // Switched off before sending, so a second click cannot invite the same user
                // twice; nothing here turns it on again.
                button->SetInteractable(false);
                auto& s = self->s_;
                // The table is looked up at the click, not when the row was built, so the
                // invitation names the table current at that moment.
                if (s.Rooms) s.Rooms->InviteToGame(s.Rooms->CurrentGame(), user);
                s.Click();
            });
            if (pictures_) ShowPicture(pictures_->Load(user, true), *row);
        }
    if (friends_)
        for (const auto& record : EligibleFriends(friends_->GetFriends())) {
            auto* row = AddRow(view->ScrollerFriends, record->GetUtfString("screenName"),
                               FriendPoints(*record));
            if (!row) continue;
            // The id is copied out now, so the handler needs no access to the friend record later.
            const std::string id = record->GetUtfString("userId");
            OnClick(row->InviteButton, [self, id, button = row->InviteButton] {
                if (!self || !button) return;
                button->SetInteractable(false);
                auto params = SFSObject::NewInstance();
                params->PutUtfString("id", id);
                self->s_.Send(connection::SmartFoxExtensionCommands::InviteMyFriend, params,
                              nullptr);
                self->s_.Click();
            });
            if (pictures_) {
                const std::string thumb = FriendThumb(*record);
                if (!thumb.empty())
                    ShowPicture(pictures_->Load(std::optional<std::string>(thumb)), *row);
            }
        }
}

// Copies the row template into the list's content and fills in its labels. Returns null when the
// view, template, content or copy is missing, or when the copy has no row view; callers then skip
// that entry.
InviteUserItemView* InviteViewMediator::AddRow(const Handle<engine::ScrollRect>& list,
                                               const std::string& name, std::int64_t chips) {
    auto* view = View.Get();
    auto* scroll = list.Get();
    auto* templ = view ? view->InviteUserItemTemplate.Get() : nullptr;
    auto* content = scroll ? scroll->Content() : nullptr;
    if (!templ || !content) return nullptr;
    auto* object = view->Object()->GetScene().Copy(*templ->Object(), &content->Object());
    auto* row = object ? object->Find<InviteUserItemView>() : nullptr;
    if (!row) return nullptr;
    object->SetActive(true);
    SetText(row->UsernameText, name);
    SetText(row->ChipsText, framework::CasualNumberHelper::ToCasual(chips, false));
    SetText(row->InviteButtonText, s_.T("Davet Et"));
    return row;
}

// Neither list is rebuilt here, so rows whose button is already off stay that way when the user
// switches tabs and back.
void InviteViewMediator::Select(Tab tab) {
    auto* view = View.Get();
    if (!view) return;
    const bool saloon = tab == Tab::Saloon;
    if (auto* s = view->Scroller.Get()) s->Object()->SetActive(saloon);
    if (auto* s = view->ScrollerFriends.Get()) s->Object()->SetActive(!saloon);
    Show(view->SaloonSelected, saloon);
    Show(view->FriendsSelected, !saloon);
}

void InviteViewMediator::Close() {
    s_.Click();
    if (auto* view = View.Get(); view && s_.Views) s_.Views->Destroy(*view);
}

// ---- the waiting dialog ----

void PlayWithBotsViewMediator::Inject(inject::Injector& in) {
    s_.Inject(in);
    model_ = table::Optional<table::IIngameModel>(in);
}

void PlayWithBotsViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    SetText(view->Text, s_.T("Diğer Oyuncular Bekleniyor"));
    SetText(view->CloseButtonText, s_.T("Davet Et"));
    SetText(view->StartButtonText, s_.T("Hemen Oyna"));
    auto self = base::MakeHandle(this);
    // CloseButton carries the invite label and opens the invitation list; it does not close this
    // dialog.
    OnClick(view->CloseButton, [self] {
        if (self) self->OnInvite();
    });
    OnClick(view->StartButton, [self] {
        if (self) self->OnStart();
    });
    auto* tweens = s_.Tweens();
    if (!tweens) return;
    // The blips start dim so that the first fade has somewhere to rise from. This comes after the
    // check for tweens, so without them the blips keep their layout colour.
    for (const auto& blip : view->Blips)
        if (auto* b = blip.Get()) b->SetColour(engine::Colour{1, 1, 1, kDim});
    // Appended fades run one after another: the blips light up in turn, then dim in the same turn.
    // With three blips, one pass takes 6 x 0.3 = 1.8 seconds.
    seq_ = tweens->MakeSequence(View);
    for (const auto& blip : view->Blips)
        if (auto* b = blip.Get()) seq_.Append(tween::Fade(*tweens, *b, 1.0f, kBlinkSeconds));
    for (const auto& blip : view->Blips)
        if (auto* b = blip.Get()) seq_.Append(tween::Fade(*tweens, *b, kDim, kBlinkSeconds));
    // Yoyo plays every second pass backwards, so the wave returns from the last blip to the first.
    // All blips are dim at the end of a forward pass, which makes the turn seamless.
    seq_.SetLoops(tween::kInfiniteLoops, tween::LoopType::Yoyo);
}

void PlayWithBotsViewMediator::OnRemove() {
    // The sequence loops without end, so it has to be stopped here.
    seq_.Kill();
}

void PlayWithBotsViewMediator::OnInvite() {
    s_.Click();
    if (s_.Views) s_.Views->Create<InviteView>();
}

// The dialog closes whatever happens next; the start request goes out only when there is a current
// table and the player is its owner and not a spectator.
void PlayWithBotsViewMediator::OnStart() {
    s_.Click();
    if (auto* view = View.Get(); view && s_.Views) s_.Views->Destroy(*view);
    const auto table = s_.Rooms ? s_.Rooms->CurrentGame() : nullptr;
    if (!table || !model_ || model_->AmISpectator() || !model_->AmIOwner()) return;
    s_.Send(connection::SmartFoxExtensionCommands::StartWithBots, SFSObject::NewInstance(), table);
}

}  // namespace kolvar::lobby
