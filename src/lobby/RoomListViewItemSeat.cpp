/*
 * Shows one seat in one of four states: hidden, a human player, a robot, or free to sit. SetSeat
 * stores the seat, the hand state and the reservations, and OnSeatUpdated works out the state from
 * them, setting _user, robot_ and tappable_ along the way. Names and pictures come from the
 * enclosing list, which calls PictureArrived when a picture loads later. OnTap relies on the
 * tappable_ left by the last redraw.
 */
#include "lobby/RoomListViewItemSeat.h"

#include "connection/UserHelper.h"
#include "framework/LibraryManager.h"
#include "framework/SOManager.h"
#include "lobby/HomeViewMediator.h"
#include "lobby/RoomListViewScroll.h"
#include "platform/engine/services/TurkishCulture.h"
#include "platform/engine/ui/Button.h"

namespace kolvar::lobby {

namespace {
void Show(const base::Handle<engine::SceneObject>& o, bool shown) {
    if (auto* object = o.Get()) object->SetActive(shown);
}
template <typename T>
void Show(const base::Handle<T>& c, bool shown) {
    if (auto* component = c.Get()) component->Object()->SetActive(shown);
}
std::shared_ptr<const engine::Texture> TextureOf(const std::string& sprite) {
    auto s = framework::SpriteHelper::ToSprite(sprite);
    return s ? s->TextureRef() : nullptr;
}
bool IsRobotName(const std::string& name) {
    // The match is case-sensitive and may fall anywhere in the name: "Guest_R7" counts, "guest_r7"
    // does not.
    return name.find("_R") != std::string::npos;
}
}  // namespace

void RoomListViewItemSeat::Start() {
    if (auto* sit = SitText.Get()) {
        auto* list = List();
        sit->SetText(list ? list->T("OTUR") : "OTUR");
    }
    if (auto* button = Object()->Find<engine::Button>())
        button->onClick.AddListener([self = base::MakeHandle(this)] {
            if (self) self->OnTap();
        });
}

RoomListViewScroll* RoomListViewItemSeat::List() {
    if (!list_)
        if (auto* list = Object()->FindInParents<RoomListViewScroll>(true))
            list_ = base::MakeHandle(list);
    return list_.Get();
}

void RoomListViewItemSeat::SetSeat(std::optional<table::GameRoomSeatHelper> seat, bool gameActive,
                                   const std::array<std::string, 4>& canSit) {
    // All three are stored before the redraw, because OnSeatUpdated and OpenToMe read the fields.
    Seat = std::move(seat);
    GameActive = gameActive;
    CanSitSlot = canSit;
    OnSeatUpdated();
}

bool RoomListViewItemSeat::OpenToMe(const std::string& me) const {
    // Seat ids start at 1 and the array at 0, so seat 3 reads CanSitSlot[2]. No seat, or an id
    // outside 1 to 4, counts as closed. With nobody signed in, me is empty and matches only
    // unreserved seats.
    const std::int32_t slot = Seat ? Seat->Id() : 0;
    if (slot < 1 || slot > 4) return false;
    const std::string& reserved = CanSitSlot[size_t(slot - 1)];
    return reserved.empty() || reserved == me;
}

void RoomListViewItemSeat::OnSeatUpdated() {
    // Cleared before anything else, so that a seat now hidden, free or a robot's no longer matches
    // a picture arriving for its former player.
    _user.reset();
    robot_ = false;
    if (!Seat) {
        Object()->SetActive(false);
        tappable_ = false;
        return;
    }
    Object()->SetActive(true);
    auto* list = List();
    const auto me = list && list->SmartFox ? list->SmartFox->Me() : nullptr;
    const bool openToMe = OpenToMe(me ? me->Name() : std::string());
    const std::optional<std::string> seated = Seat->UserId();
    // A robot's name in the seat record does not make it human. Such a seat goes on to the robot
    // or free state like one with no name.
    const bool human = seated && !seated->empty() && !IsRobotName(*seated);

    if (human) {
        // Done once in the widget's life, whichever players it shows later, since AddSeat does not
        // look for duplicates. Without a list it is tried again at the next redraw.
        if (!registered_ && list) {
            registered_ = true;
            list->AddSeat(*this);
        }
        // The list keeps the players seen at its tables with their pictures, so a row bound
        // again to a table shown before builds and asks for nothing.
        auto* occupant = list ? &list->OccupantOf(*seated, *Seat) : nullptr;
        _user = occupant ? occupant->user : Seat->GetAsUser();
        if (auto* name = NameText.Get())
            name->SetText(connection::UserHelper::ScreenName(_user).value_or(_user->Name()));
        if (profileUserId != _user->Name()) {
            if (auto gender = Seat->Gender())
                _defaultPicture = engine::AsciiLower(*gender) == "f" ? DefaultProfilePictureFemale
                                                                     : DefaultProfilePicture;
            if (_defaultPicture.empty()) _defaultPicture = DefaultProfilePicture;
            profileUserId = _user->Name();
        }
        // An occupant can only have come from the list, so list needs no test here. The picture is
        // read after the request, and null, while it is pending or when it failed, brings up the
        // default one.
        if (occupant) list->RequestPicture(*seated, *occupant);
        ShowPicture(occupant ? occupant->picture : nullptr);
    }
    Show(NameText, human);
    Show(ProfilePicture, human);
    Show(ProfilePictureContainer, human);
    Show(Border, human);
    Show(Block, human);

    // During a hand, a seat without a human that is closed to this user is shown as a robot's. For
    // user1, a seat kept for user2 shows the robot, while one kept for user1 or for nobody shows
    // as free.
    if (!human && GameActive && !openToMe) {
        robot_ = true;
        if (auto* name = NameText.Get()) name->SetText(list ? list->T("Bot") : "Bot");
        // Forgetting the name makes the next human here choose his default picture anew, even if
        // he is the one who sat here before the robot.
        profileUserId.clear();
        _defaultPicture = kRobotPicture;
        ShowDefault();
        Show(NameText, true);
        Show(ProfilePicture, true);
        Show(ProfilePictureContainer, true);
        Show(Border, true);
        Show(Block, true);
    }
    // Between hands any seat without a human can be tapped; during a hand it must also be open to
    // this user.
    tappable_ = (!GameActive || openToMe) && !human;
}

void RoomListViewItemSeat::ShowDefault() {
    if (auto* picture = ProfilePicture.Get()) picture->SetTexture(TextureOf(_defaultPicture));
}

void RoomListViewItemSeat::ShowPicture(const std::shared_ptr<engine::Texture>& picture) {
    auto* image = ProfilePicture.Get();
    if (!image) return;
    if (!picture) {
        ShowDefault();
    } else if (image->GetTexture() != picture) {
        // Reached only when the texture differs, so redrawing the same player does not set it
        // again.
        image->SetTexture(picture);
    }
}

void RoomListViewItemSeat::PictureArrived(const std::string& name,
                                          const std::shared_ptr<engine::Texture>& picture) {
    // Only while he still sits here: a late picture never lands on a seat he has left.
    if (_user && _user->Name() == name) ShowPicture(picture);
}

void RoomListViewItemSeat::OnTap() {
    if (!tappable_ || !Seat) return;
    framework::SOManager::nextReset();
    // Room and slot are copied out first, so a redraw set off by the join cannot change what is
    // being joined.
    auto room = Seat->Room;
    const std::int32_t slot = Seat->Id();
    HomeViewMediator::Instance.Call([&](HomeViewMediator& home) { home.JoinGame(room, slot); });
}

void RoomListViewItemSeat::RemapReferences(const engine::CopyMap& map) {
    map.RemapInPlace(SitText);
    map.RemapInPlace(ProfilePicture);
    map.RemapInPlace(NameText);
    map.RemapInPlace(Block);
    map.RemapInPlace(Border);
    map.RemapInPlace(ProfilePictureContainer);
}

}  // namespace kolvar::lobby
