/*
 * Keeps a map of the listed users, by name, in step with the rows of the scroll list: UpdateUsers
 * adds to both and OnUserExitRoom removes from both. OnRegister hands the list its picture
 * service, subscribes to the room signals and runs the first fill; a later entry reruns that fill,
 * which skips the names already in the map. Dragging is a separate path: a press stores the
 * pointer's offset, Update applies it while the pointer is held, and a release clears the flag
 * they share.
 */
#include "lobby/RoomUserListViewMediator.h"

#include "connection/UserHelper.h"
#include "framework/Widgets.h"
#include "platform/engine/ui/InputState.h"

namespace kolvar::lobby {

void RoomUserListViewMediator::Inject(inject::Injector& in) {
    localization_ = in.Get<framework::ILocalizationService>();
    smartFox_ = in.Get<connection::ISmartFoxService>();
    rooms_ = in.Get<connection::IRoomService>();
    pictures_ = in.Get<connection::IProfilePictureService>();
    userEnter_ = in.Get<connection::SmartFoxUserEnterRoomSignal>();
    userExit_ = in.Get<connection::SmartFoxUserExitRoomSignal>();
}

void RoomUserListViewMediator::OnRegister() {
    auto* view = View.Get();
    if (!view) return;
    RoomUserListViewItem::lastItemIndex = 0;
    // Set before UpdateUsers below adds the first rows and refreshes the list.
    if (auto* list = view->STScroll.Get()) list->Pictures = pictures_;
    const auto self = base::MakeHandle(this);
    if (userEnter_)
        userEnter_->AddListener(self,
                                [this](const gameserver::RoomPtr& room, const gameserver::UserPtr&,
                                       const connection::EventPtr&) { OnUserEnterRoom(room); });
    if (userExit_)
        userExit_->AddListener(
            self, [this](const gameserver::RoomPtr& room, const gameserver::UserPtr& user,
                         const connection::EventPtr&) { OnUserExitRoom(room, user); });
    if (auto* caption = view->UserListText.Get())
        caption->SetText(localization_ ? localization_->_("Salondakiler") : "Salondakiler");
    // The enter signal tells only of later arrivals; those already in the salon are read here.
    UpdateUsers();
    if (auto* mover = view->MoverButton.Get()) {
        auto* handlers = mover->Object()->Find<framework::UIPointerHandlers>();
        if (!handlers) handlers = mover->Object()->Add<framework::UIPointerHandlers>();
        // The handlers sit on the button's object and OnRemove does not clear them, so they reach
        // the mediator through its handle and do nothing once that gives null.
        handlers->PointerDown = [self](const engine::PointerEventData& d) {
            if (auto* m = self.Get()) m->BeginDrag(d.position);
        };
        handlers->PointerUp = [self](const engine::PointerEventData& d) {
            auto* m = self.Get();
            auto* v = m ? m->View.Get() : nullptr;
            if (!v || !v->Movable) return;
            if (auto point = m->PointerPoint(d.position)) {
                const auto local = v->Object()->Rect().LocalPosition();
                m->_mouseDiff = {point->x - local.x, point->y - local.y};
            }
            m->_moveButtonDown = false;
        };
    }
}

void RoomUserListViewMediator::OnRemove() {
    if (userEnter_) userEnter_->RemoveAllListeners(this);
    if (userExit_) userExit_->RemoveAllListeners(this);
}

// Compared by name, not by pointer. False for a null room and while there is no current salon, so
// events of other rooms leave the list alone.
bool RoomUserListViewMediator::IsCurrentSalon(const gameserver::RoomPtr& room) const {
    const auto salon = rooms_ ? rooms_->CurrentRoom() : nullptr;
    return room && salon && room->Name() == salon->Name();
}

// Adds only and never removes. With A and B listed and C just arrived, the loop skips A and B and
// adds one row for C.
void RoomUserListViewMediator::UpdateUsers() {
    auto* view = View.Get();
    auto* list = view ? view->STScroll.Get() : nullptr;
    if (!list) return;
    const auto salon = rooms_ ? rooms_->CurrentRoom() : nullptr;
    if (salon) {
        const auto me = smartFox_ ? smartFox_->Me() : nullptr;
        for (const auto& user : salon->UserList()) {
            // A user skipped as hidden below is not put in the map, so the next arrival tests that
            // user again.
            if (!user || _users.count(user->Name())) continue;
            // Hidden users only for those allowed to see them; the server keeps them in the room.
            if (!connection::UserHelper::CanSee(me, user)) continue;
            _users.emplace(user->Name(), user);
            list->Add({user->Name(), user});
        }
    }
    list->Refresh();
}

void RoomUserListViewMediator::OnUserEnterRoom(const gameserver::RoomPtr& room) {
    if (IsCurrentSalon(room)) UpdateUsers();
}

// A hidden user who leaves was never in the map and ends at the lookup. The map entry has to go
// along with the row: if it stayed, UpdateUsers would take the name as listed and show no row when
// the user returns.
void RoomUserListViewMediator::OnUserExitRoom(const gameserver::RoomPtr& room,
                                              const gameserver::UserPtr& user) {
    if (!user || !IsCurrentSalon(room)) return;
    auto it = _users.find(user->Name());
    if (it == _users.end()) return;
    _users.erase(it);
    if (auto* view = View.Get())
        if (auto* list = view->STScroll.Get()) list->Remove(user->Name());
}

// The parent's space is the one LocalPosition is measured in, so the two can be subtracted. None
// without a parent or when the conversion gives none.
std::optional<engine::Vector2> RoomUserListViewMediator::PointerPoint(
    engine::Vector2 screen) const {
    auto* view = View.Get();
    auto* parent = view ? view->Object()->Parent() : nullptr;
    if (!parent) return std::nullopt;
    return parent->Rect().ScreenToLocalPoint(screen);
}

void RoomUserListViewMediator::BeginDrag(engine::Vector2 screen) {
    auto* view = View.Get();
    if (!view || !view->Movable) return;
    const auto point = PointerPoint(screen);
    if (!point) return;
    const auto local = view->Object()->Rect().LocalPosition();
    // With the pointer at (120, 80) and the view at (100, 50) the offset is (20, 30); when the
    // pointer reaches (150, 90), Update places the view at (130, 60).
    _mouseDiff = {point->x - local.x, point->y - local.y};
    _moveButtonDown = true;
}

void RoomUserListViewMediator::Update() {
    if (!_moveButtonDown) return;
    auto* view = View.Get();
    if (!view) return;
    const auto& input = engine::InputState::Current();
    // Ends the drag even when no pointer-up reaches the button's handler.
    if (!input.PointerHeld()) {
        _moveButtonDown = false;
        return;
    }
    // The list keeps its offset to the pointer.
    if (const auto point = PointerPoint(input.PointerPosition()))
        view->Object()->Rect().SetLocalPosition(
            {point->x - _mouseDiff.x, point->y - _mouseDiff.y, 0});
}

}  // namespace kolvar::lobby
