/*
 * Draws one table row and passes presses on its watch button to the home screen. UpdateData takes
 * the table room out of the list entry into room_, and DrawDetails then reads the room's variables
 * and settings, fills the labels and hands each seat widget its seat, the hand state and the
 * reservations. OnSpectate works later from the same room_, so it acts on the table drawn last.
 * Missing or mistyped data falls back to plain values, since a row is reused and must not show
 * what belonged to the table before.
 */
#include "lobby/RoomListViewItem.h"

#include <charconv>

#include "framework/CasualNumberHelper.h"
#include "framework/LoggingComponent.h"
#include "framework/SOManager.h"
#include "lobby/HomeViewMediator.h"
#include "lobby/RoomListViewScroll.h"
#include "platform/base/Log.h"
#include "table/GameRoomHelper.h"

namespace kolvar::lobby {

using table::GameRoomHelper;
using table::GameRoomSettingsHelper;

namespace {

constexpr const char* kHandRunning = "GA";
constexpr const char* kReservations = "CS";
// The lowest privilege id that may watch a table closed to spectators.
constexpr std::int16_t kStaffPrivilege = 3;

void Fault(std::string_view what) {
    std::string line = RoomListViewItem::kFaultPrefix;
    line += what;
    base::Log::Warning(line);
    framework::LoggingComponent::Log(line);
}

void SetText(const base::Handle<engine::Text>& text, std::string value) {
    // Writes only when the text differs, so a redraw with the same values leaves the label
    // untouched.
    if (auto* t = text.Get(); t && t->GetText() != value) t->SetText(std::move(value));
}

// "{0}" replaced by the value.
std::string Format(std::string pattern, std::string_view value) {
    // Only the first {0} is replaced, and a pattern without one comes back unchanged.
    if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, value);
    return pattern;
}

std::string Number(std::int32_t value) {
    // The longest 32-bit value, -2147483648, takes 11 characters, so 16 are enough and the error
    // code of to_chars needs no test.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

}  // namespace

void RoomListViewItem::Init() {
    itemIndex = ++lastItemIndex;
}

void RoomListViewItem::Start() {
    if (auto* button = SpectateButton.Get())
        button->onClick.AddListener([self = base::MakeHandle(this)] {
            if (self) self->OnSpectate();
        });
}

// Looks for the list among the parents on first need and keeps a handle to it. Without such a
// parent it returns null and searches again at the next call, so callers have to test the result.
RoomListViewScroll* RoomListViewItem::List() {
    if (!list_)
        if (auto* list = Object()->FindInParents<RoomListViewScroll>(true))
            list_ = base::MakeHandle(list);
    return list_.Get();
}

void RoomListViewItem::UpdateData(const STItemDataPtr& itemData) {
    STItem::UpdateData(itemData);
    // A null entry becomes an empty room and is drawn as a row without a table. Only an entry
    // whose payload is of another type gives no value, which is why the fault below can read
    // itemData->id without a test.
    auto payload = itemData ? itemData->getData<gameserver::Room>()
                            : std::optional<gameserver::RoomPtr>(gameserver::RoomPtr());
    if (!payload) {
        // A list fault: the row keeps what it showed and binds nothing.
        Fault("the entry " + itemData->id + " holds no table room");
        return;
    }
    room_ = *payload;
    SetText(NoText, Number(GameRoomHelper::No(room_)));
    if (auto* container = Container.Get()) container->SetActive(true);
    // An itemIndex of 3 with a dataIndex of 7 reads "3 | 8".
    SetText(TestNumber, Number(itemIndex) + " | " + Number(dataIndex + 1));
    DrawDetails();
}

void RoomListViewItem::DrawDetails() {
    const gameserver::RoomPtr& room = room_;
    auto* list = List();
    auto T = [list](const std::string& text) { return list ? list->T(text) : text; };

    const auto* hand = room ? room->GetVariable(kHandRunning) : nullptr;
    // A variable that is missing or is not a Bool counts as no running hand, but only a missing
    // one is logged.
    gameActive = hand && hand->Type() == gameserver::VariableType::Bool && hand->GetBoolValue();
    if (!hand) Fault("no GA");

    bool reservationsRead = false;
    if (const auto* cs = room ? room->GetVariable(kReservations) : nullptr;
        cs && cs->Type() == gameserver::VariableType::Object) {
        if (auto object = cs->GetSFSObjectValue()) {
            reservationsRead = true;
            // All of slot1 to slot4 must be present as strings. If slot3 is missing, the loop
            // stops and the clearing below drops the two already read, so the seats never see half
            // a record mixed with the reservations of the table shown before.
            for (size_t i = 0; i < canSitSlot.size() && reservationsRead; ++i) {
                const std::string key = "slot" + std::to_string(i + 1);
                if (!object->ContainsKey(key) ||
                    object->GetType(key) != gameserver::SFSDataType::UtfString)
                    reservationsRead = false;
                else
                    canSitSlot[i] = object->GetUtfString(key);
            }
        }
    }
    if (!reservationsRead)
        for (auto& slot : canSitSlot) slot.clear();

    const auto settings = GameRoomHelper::Settings(room);
    // Drawing goes on without settings: stake and score are then taken as 0 and the table as
    // singles.
    if (!settings) Fault("no settings");
    SetText(NoText, Number(GameRoomHelper::No(room)));
    SetText(ChipsText,
            framework::CasualNumberHelper::ToCasual(settings ? settings->Points() : 0, false));
    SetText(PotText, framework::CasualNumberHelper::ToCasual(GameRoomHelper::Canak(room), false));
    SetText(CooperativeText, settings && settings->Type() == 2 ? T("Eşli") : T("Tekli"));
    SetText(ColorOrGameCount, Format(T("{0} Sayı"), Number(settings ? settings->Score() : 0)));

    // Places by the table's size: four round the table, three without the bottom, two facing.
    const int seats = room ? room->MaxUsers() : 0;
    // Seat numbers start at 1 and the array at 0. The same widget can stand for different seats:
    // the left one is seat 4 at a table for four but seat 3 at a table for three, and the bottom
    // one is seat 3 at four places but seat 2 at two. Any other size, including 0 for no room,
    // uses the facing pair.
    std::array<RoomListViewItemSeat*, 4> place{};  // seat n at place[n - 1]
    if (seats == 4)
        place = {SeatTop.Get(), SeatRight.Get(), SeatBottom.Get(), SeatLeft.Get()};
    else if (seats == 3)
        place = {SeatTop.Get(), SeatRight.Get(), SeatLeft.Get(), nullptr};
    else
        place = {SeatTop.Get(), SeatBottom.Get(), nullptr, nullptr};
    for (RoomListViewItemSeat* widget :
         {SeatTop.Get(), SeatRight.Get(), SeatBottom.Get(), SeatLeft.Get()}) {
        if (!widget) continue;
        // Stays empty for a widget that this table size does not use, and SetSeat then hides it.
        // Every widget is visited, so one shown for a larger table does not linger when the row is
        // bound to a smaller one.
        std::optional<table::GameRoomSeatHelper> seat;
        for (size_t n = 0; n < place.size(); ++n)
            if (place[n] == widget) seat = GameRoomHelper::Seat(room, std::int32_t(n + 1));
        widget->SetSeat(std::move(seat), gameActive, canSitSlot);
    }

    if (auto* button = SpectateButton.Get())
        if (auto* image = button->Object()->Find<engine::Image>()) {
            // Only the alpha changes, and it is set both ways because the row is reused: 0.3 when
            // the setting says no spectators, 1 when it admits them or cannot be read. The button
            // stays pressable, as OnSpectate makes the decision.
            engine::Colour colour = image->GetColour();
            const auto* raw = settings ? settings->Object.get() : nullptr;
            const bool readable = raw &&
                                  raw->ContainsKey(GameRoomSettingsHelper::SPECTATORS_ADMITTED) &&
                                  raw->GetType(GameRoomSettingsHelper::SPECTATORS_ADMITTED) ==
                                      gameserver::SFSDataType::Bool;
            colour.a = !readable || raw->GetBool(GameRoomSettingsHelper::SPECTATORS_ADMITTED)
                           ? 1.0f
                           : kClosedToWatchersAlpha;
            image->SetColour(colour);
        }
}

void RoomListViewItem::OnSpectate() {
    framework::SOManager::nextReset();
    if (!room_) return;
    const auto settings = GameRoomHelper::Settings(room_);
    const auto* raw = settings ? settings->Object.get() : nullptr;
    const bool admitted = !raw || !raw->ContainsKey(GameRoomSettingsHelper::SPECTATORS_ADMITTED) ||
                          raw->GetBool(GameRoomSettingsHelper::SPECTATORS_ADMITTED);
    auto* list = List();
    const auto me = list && list->SmartFox ? list->SmartFox->Me() : nullptr;
    // Staff may watch closed tables; showing the way only, the server decides.
    const bool staff = me && me->PrivilegeId() >= kStaffPrivilege;
    // A copy of the pointer keeps this table for the call, even if the row is bound to another one
    // while it runs.
    auto room = room_;
    // A closed table brings the home screen's refusal, unless the user is staff. The -1 goes where
    // a tap on a seat passes that seat's id.
    HomeViewMediator::Instance.Call([&](HomeViewMediator& home) {
        if (!admitted && !staff)
            home.RoomCloseSpectator();
        else
            home.JoinGame(room, -1);
    });
}

// A copied row must draw into its own children, so each handle to a scene object is moved through
// the map. A new handle of that kind needs its line here, or copies would go on using the object
// of the row they were made from.
void RoomListViewItem::RemapReferences(const engine::CopyMap& map) {
    map.RemapInPlace(Container);
    map.RemapInPlace(TestNumber);
    map.RemapInPlace(NoText);
    map.RemapInPlace(CooperativeText);
    map.RemapInPlace(ColorOrGameCount);
    map.RemapInPlace(ChipsText);
    map.RemapInPlace(PotText);
    map.RemapInPlace(SpectateButton);
    map.RemapInPlace(SeatTop);
    map.RemapInPlace(SeatRight);
    map.RemapInPlace(SeatBottom);
    map.RemapInPlace(SeatLeft);
}

}  // namespace kolvar::lobby
