/*
 * Sorts the users of a room and draws each as a pooled row. The list orders entries by staff rank
 * and then by name, and a click opens the user's profile. A row takes its user in UpdateData, and
 * Draw resets the look left by the former user before adding VIP, gold and staff marks and asking
 * for the picture. Two things outlast a draw, the picture promise and the light sweeping over a
 * gold name, and both have to be stopped when the row changes hands or is destroyed.
 */
#include "lobby/RoomUserListView.h"

#include <charconv>

#include "connection/UserHelper.h"
#include "framework/CasualNumberHelper.h"
#include "framework/LibraryManager.h"
#include "framework/LoggingComponent.h"
#include "framework/Platform.h"
#include "lobby/HomeViewMediator.h"
#include "platform/base/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/services/TurkishCulture.h"
#include "platform/gameserver/Variable.h"
#include "platform/tween/SceneTweens.h"

namespace kolvar::lobby {

using connection::UserHelper;

namespace {

// Privilege ids above this bring rank into the sorting; ids up to it are ordered among themselves
// by name alone.
constexpr std::int16_t kStaffAbove = 2;

// Read in place: the list sorts at every refresh, scrolling included.
std::string_view NameOf(const gameserver::User& user) {
    // The result points into the variable's own string, so it may be used only while the user and
    // that variable stay as they are. A missing name, or one that is not a string, gives an empty
    // view.
    const auto* v = user.GetVariable(UserHelper::SCREEN_NAME);
    const std::string* name = v ? v->Value().As<std::string>() : nullptr;
    return name ? std::string_view(*name) : std::string_view();
}

gameserver::UserPtr UserOf(const STItemDataPtr& entry) {
    if (!entry) return nullptr;
    auto user = entry->getData<gameserver::User>();
    return user ? *user : nullptr;
}

// Stable and in place: the entries are nearly always in order already, and nothing is allocated.
template <typename Less>
void InsertionSort(std::vector<STItemDataPtr>& data, Less less) {
    // The entry at i stays where it is while less looks for its place, because less reads data[i]
    // on each step; it is moved out only once j is known. A strict less stops at equals, which is
    // what keeps the sort stable.
    for (size_t i = 1; i < data.size(); ++i) {
        size_t j = i;
        while (j > 0 && less(data[i], data[j - 1])) --j;
        if (j == i) continue;
        STItemDataPtr moving = std::move(data[i]);
        for (size_t k = i; k > j; --k) data[k] = std::move(data[k - 1]);
        data[j] = std::move(moving);
    }
}

std::string Number(std::int32_t value) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

void SetText(const base::Handle<engine::Text>& text, const std::string& value) {
    if (auto* t = text.Get(); t && t->GetText() != value) t->SetText(value);
}

template <typename T>
void Show(const base::Handle<T>& c, bool shown) {
    if (auto* component = c.Get()) component->Object()->SetActive(shown);
}
void Show(const base::Handle<engine::SceneObject>& o, bool shown) {
    if (auto* object = o.Get()) object->SetActive(shown);
}

std::shared_ptr<const engine::Texture> TextureOf(const std::string& sprite) {
    auto s = framework::SpriteHelper::ToSprite(sprite);
    return s ? s->TextureRef() : nullptr;
}

bool IsFemale(const gameserver::UserPtr& user) {
    // A user without a gender is not counted as female and so gets the other set of pictures and
    // backgrounds.
    const auto gender = UserHelper::Gender(user);
    return gender && engine::AsciiLower(*gender) == "f";
}

}  // namespace

// ---- the list --------------------------------------------------------------------------------

int RoomUserListViewScroll::Rank(int privilegeId) {
    // Root comes first and 9 second, whatever their numbers; the rest rank by their own id, so 5
    // stands before 3.
    if (privilegeId == UserHelper::kRootPrivilege) return 999;
    if (privilegeId == 9) return 998;
    return privilegeId;
}

bool RoomUserListViewScroll::Before(const gameserver::User& a, const gameserver::User& b) {
    const int pa = a.PrivilegeId();
    const int pb = b.PrivilegeId();
    // Rank decides when the ids differ and at least one is above 2: 3 against 1 goes by rank. Both
    // 2 against 1 and 3 against 3 fall through to the name, compared in Turkish alphabetical
    // order.
    if ((pa > kStaffAbove || pb > kStaffAbove) && pa != pb) return Rank(pa) > Rank(pb);
    return engine::TurkishCompare(NameOf(a), NameOf(b)) < 0;
}

void RoomUserListViewScroll::SortItems() {
    // By id first, so that users equal by rank and name keep one order from refresh to refresh.
    InsertionSort(Data, [](const STItemDataPtr& a, const STItemDataPtr& b) {
        const auto ua = UserOf(a), ub = UserOf(b);
        if (!ua || !ub) return false;
        return ua->Id() < ub->Id();
    });
    // This pass has the last word, and because it is stable, users it finds equal keep the id
    // order made above.
    InsertionSort(Data, [](const STItemDataPtr& a, const STItemDataPtr& b) {
        const auto ua = UserOf(a), ub = UserOf(b);
        // Entries with a user move ahead of those without, and two without stay as they are.
        if (!ua || !ub) return static_cast<bool>(ua) && !ub;
        return Before(*ua, *ub);
    });
}

void RoomUserListViewScroll::OnItemClick(lobby::STItem& item) {
    auto user = UserOf(item.data);
    if (!user) return;
    HomeViewMediator::Instance.Call([&](HomeViewMediator& home) { home.OpenProfile(user); });
}

// ---- one row ---------------------------------------------------------------------------------

void RoomUserListViewItem::Init() {
    itemIndex = ++lastItemIndex;
}

RoomUserListViewScroll* RoomUserListViewItem::List() {
    if (!list_)
        if (auto* list = Object()->FindInParents<RoomUserListViewScroll>(true))
            list_ = base::MakeHandle(list);
    return list_.Get();
}

void RoomUserListViewItem::UpdateData(const STItemDataPtr& itemData) {
    STItem::UpdateData(itemData);
    // A null entry gives an empty user here, so it ends in the same fault as an entry of another
    // type. That leaves user_ set whenever Draw is called, and Draw reads its privilege without a
    // test.
    auto payload = itemData ? itemData->getData<gameserver::User>()
                            : std::optional<gameserver::UserPtr>(gameserver::UserPtr());
    if (!payload || !*payload) {
        // The row keeps what it showed.
        std::string line = kFaultPrefix;
        line += "the entry " + (itemData ? itemData->id : std::string()) + " holds no user";
        base::Log::Warning(line);
        framework::LoggingComponent::Log(line);
        return;
    }
    user_ = *payload;
    Draw();
}

void RoomUserListViewItem::Draw() {
    const gameserver::UserPtr& user = user_;
    const std::string name = UserHelper::ScreenName(user).value_or(std::string());
    SetText(UsernameText, name);
    SetText(UsernameTextGold, name);
    SetText(UsernameTextGoldLight, name);
    SetText(ChipsText, framework::CasualNumberHelper::ToCasual(UserHelper::Points(user), false));

    const std::int32_t table = UserHelper::RoomNo(user);
    // Without a table number the box is hidden, and the number left in it is not cleared, since
    // the next table overwrites it before it matters.
    Show(GameContainer, table > 0);
    if (table > 0) SetText(GameNumberText, Number(table));

    const bool female = IsFemale(user);
    // Icon and background go back to plain first, because the row may have shown a VIP or a staff
    // member before and the steps below only add marks.
    ShowIcon(false);
    if (auto* background = Container.Get())
        background->SetSpriteByName(female ? UserFemaleNormal : UserNormal);

    const bool gold = UserHelper::IsVIPSuper(user);
    GoldNick(gold);

    // Chosen before RequestPicture runs, since that may draw the default. A loaded picture is left
    // alone here; RequestPicture replaces it if it belongs to someone else.
    defaultPicture_ = female ? DefaultProfileFemalePicture : DefaultProfilePicture;
    if (!hasTexture_) ShowDefault();

    if (UserHelper::IsVIP(user)) {
        if (auto* background = Container.Get())
            background->SetSpriteByName(female ? UserVipFemale : UserVipMale);
        std::string icon = female ? UserVipFemaleIcon : UserVipMaleIcon;
        if (gold) icon += "Gold";
        SetIcon(icon);
    }
    // A staff member's mark takes the VIP icon's place.
    const int privilege = user->PrivilegeId();
    // The privilege id is the index into PrivilegeIcons. An id outside the list, or one with an
    // empty name, leaves the icon as the VIP step set it.
    if (privilege >= 0 && size_t(privilege) < PrivilegeIcons.size() &&
        !PrivilegeIcons[size_t(privilege)].empty())
        SetIcon(PrivilegeIcons[size_t(privilege)]);

    RequestPicture();
    if (auto* background = Container.Get()) background->Object()->SetActive(true);
    SetText(TestNumber, Number(itemIndex) + " | " + Number(dataIndex + 1));
}

void RoomUserListViewItem::SetIcon(const std::string& sprite) {
    auto* icon = Icon.Get();
    if (!icon) return;
    icon->SetSpriteByName(sprite);
    // Has to follow the sprite change, as the native size is that of the sprite now set.
    icon->SetNativeSize();
    icon->Rect().SetAnchoredPosition({-10, 0});
    iconSprite_ = sprite;
    ShowIcon(true);
}

void RoomUserListViewItem::ShowIcon(bool shown) {
    if (!shown) iconSprite_.clear();
    Show(Icon, shown);
    // All three name labels get the width, shown or not, so switching between plain and gold needs
    // no further layout.
    const float width = shown ? kNameWidthWithIcon : kNameWidth;
    for (const auto* label : {&UsernameText, &UsernameTextGold, &UsernameTextGoldLight})
        if (auto* text = label->Get()) text->Rect().SetWidth(width);
}

void RoomUserListViewItem::GoldNick(bool start) {
    // A redraw for another gold user, or the same one, stops here and lets the running sweep go on
    // instead of starting it over.
    if (start == goldNickStarted) return;
    if (start) sweep_.Kill();
    // Set before Sweep is called, which refuses to start while the flag is false.
    goldNickStarted = start;
    // The gold labels lie over the plain one, whose white edges would blur them.
    Show(UsernameText, !start);
    Show(UsernameTextGold, start);
    Show(UsernameTextGoldLight, start);
    if (start)
        Sweep();
    else
        sweep_.Kill();
}

void RoomUserListViewItem::Sweep() {
    auto* light = Light.Get();
    auto* tweens = framework::Platform::Current().tweens;
    if (!light || !tweens || !goldNickStarted) return;
    // Each pass begins again from the starting point, wherever the last one was cut off.
    light->SetLocalPosition({kLightFromX, kLightY, 0});
    // A new duration is drawn for each pass, so the lights of several gold rows do not stay in
    // step.
    const float seconds = engine::Random::Shared().Range(kSweepShortest, kSweepLongest);
    // The passes form a chain: completing one calls Sweep again, which stores the new tween in
    // sweep_. Killing sweep_ therefore ends the whole chain, and the flag tested on completion
    // ends it too.
    sweep_ = tween::MoveLocal(*tweens, *light, {kLightToX, kLightY, 0}, seconds)
                 .SetEase(tween::Ease::Linear)
                 .OnComplete([self = base::MakeHandle(this)] {
                     if (self && self->goldNickStarted) self->Sweep();
                 });
}

void RoomUserListViewItem::ShowDefault() {
    if (auto* picture = ProfilePictureRawImage.Get())
        picture->SetTexture(TextureOf(defaultPicture_));
}

void RoomUserListViewItem::DropPicture() {
    // Resetting the pointer alone would leave the listeners in place if the promise is also held
    // elsewhere.
    if (_promise) _promise->RemoveAllListeners();
    _promise.reset();
}

void RoomUserListViewItem::RequestPicture() {
    if (!user_) return;
    // A promise for the same user, pending or done, already covers him, so redraws while scrolling
    // ask for nothing. A promise for another user is dropped and the default drawn at once. With
    // no promise, the default is drawn only when the name differs from the one last asked for.
    if (_promise) {
        if (profileUserId == user_->Name()) return;
        // Asked for the user this row showed before: his picture must not land here.
        DropPicture();
        profileUserId.clear();
        hasTexture_ = false;
        ShowDefault();
    } else if (profileUserId != user_->Name()) {
        hasTexture_ = false;
        ShowDefault();
    }
    auto* list = List();
    if (!list || !list->Pictures) return;
    // Recorded with the request, so that a later call can tell whose promise the row holds. If
    // Load gives none, the name stays but the next draw tries again.
    profileUserId = user_->Name();
    _promise = list->Pictures->Load(user_, true);
    if (!_promise) return;
    auto self = base::MakeHandle(this);
    _promise->Then(self, [this](const std::shared_ptr<engine::Texture>& texture) {
        auto* picture = ProfilePictureRawImage.Get();
        // An empty texture leaves the default picture standing, and hasTexture_ false.
        if (!picture || !texture) return;
        picture->SetTexture(texture);
        // Tells later draws that a real picture is in place, so they do not paint the default over
        // it.
        hasTexture_ = true;
    });
    _promise->OnFail(self, [this](const std::string&) { ShowDefault(); });
}

void RoomUserListViewItem::OnDestroy() {
    // The tween and the promise both have callbacks that lead back to this row, so both are cut
    // before it goes.
    sweep_.Kill();
    DropPicture();
}

// Moves a copied row's handles to its own labels, images and light; one left out would have the
// copy change the row it was copied from.
void RoomUserListViewItem::RemapReferences(const engine::CopyMap& map) {
    map.RemapInPlace(Container);
    map.RemapInPlace(TestNumber);
    map.RemapInPlace(ProfilePictureRawImage);
    map.RemapInPlace(GameContainer);
    map.RemapInPlace(GameNumberText);
    map.RemapInPlace(UsernameText);
    map.RemapInPlace(UsernameTextGold);
    map.RemapInPlace(UsernameTextGoldLight);
    map.RemapInPlace(Light);
    map.RemapInPlace(ChipsText);
    map.RemapInPlace(Icon);
}

}  // namespace kolvar::lobby
