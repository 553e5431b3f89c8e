/*
 * Turns loosely typed server values into 32-bit integer lists and formats the local time. IntsOf
 * does the type work and reports failure as none. IntsAt and IntArraysAt look up a key, run the
 * value through IntsOf and then CardList, which turns failure or an oversized list into an empty
 * one. Callers that must tell a bad value from an empty list therefore need IntsOf itself.
 */
#include "cardgame/KolvarReaders.h"

#include <chrono>
#include <ctime>
#include <iomanip>
#include <sstream>

#include "platform/base/Log.h"

namespace kolvar::cardgame {

using gameserver::SFSDataType;
using gameserver::SFSValue;

namespace {
// Keeps each value while widening: a byte of 200 stays 200 because bytes are read as unsigned, and
// shorts keep their sign.
template <typename T>
std::vector<std::int32_t> Widen(const std::vector<T>& v) {
    return std::vector<std::int32_t>(v.begin(), v.end());
}

// Reads one element of a generic array. Types other than these three give none, with no conversion
// from text or floating point.
std::optional<std::int32_t> IntOf(const SFSValue& value) {
    switch (value.Type()) {
        case SFSDataType::Byte:
            return *value.As<std::uint8_t>();
        case SFSDataType::Short:
            return *value.As<std::int16_t>();
        case SFSDataType::Int:
            return *value.As<std::int32_t>();
        default:
            return std::nullopt;
    }
}
}  // namespace

std::optional<std::vector<std::int32_t>> IntsOf(const SFSValue& value) {
    switch (value.Type()) {
        case SFSDataType::IntArray:
            return *value.As<std::vector<std::int32_t>>();
        case SFSDataType::ShortArray:
            return Widen(*value.As<std::vector<std::int16_t>>());
        case SFSDataType::ByteArray:
            return Widen(*value.As<std::vector<std::uint8_t>>());
        case SFSDataType::SFSArray: {
            const auto* array = value.As<gameserver::SFSArrayPtr>();
            // Both the pointer and the array handle behind it must be non-null before Size() is
            // called.
            if (!array || !*array) return std::nullopt;
            std::vector<std::int32_t> out;
            out.reserve((*array)->Size());
            for (size_t i = 0; i < (*array)->Size(); ++i) {
                auto v = IntOf(*(*array)->At(i));
                // One bad element rejects the list, because skipping it would shift later
                // positions: 5, text, 7 would become 5, 7 and move the third seat's value to the
                // second.
                if (!v) return std::nullopt;
                out.push_back(*v);
            }
            return out;
        }
        default:
            return std::nullopt;
    }
}

namespace {
// No list of a hand is longer than the deck. A longer one would cost a card view per entry, so it
// is refused whole rather than cut, since a cut list would still be a wrong hand.
std::vector<std::int32_t> CardList(std::optional<std::vector<std::int32_t>> ints,
                                   std::string_view key) {
    if (!ints) return {};
    if (ints->size() > kDeckSize) {
        base::Log::Warning("Kolvar: \"", key, "\" has ", ints->size(), " entries, more than the ",
                           kDeckSize, " cards of a deck; read as empty");
        return {};
    }
    return std::move(*ints);
}
}  // namespace

std::vector<std::int32_t> IntsAt(const gameserver::SFSObject& object, std::string_view key) {
    const SFSValue* value = object.Find(key);
    if (!value) return {};
    auto ints = IntsOf(*value);
    // Reported before CardList hides the failure as an empty list. A missing key has already
    // returned above without a report.
    if (!ints) object.TellWrongType(key, value->Type(), SFSDataType::IntArray);
    return CardList(std::move(ints), key);
}

std::vector<std::vector<std::int32_t>> IntArraysAt(const gameserver::SFSObject& object,
                                                   std::string_view key) {
    std::vector<std::vector<std::int32_t>> out;
    auto array = object.GetSFSArray(key);
    if (!array) return out;
    // With this limit and the one in CardList, the result holds at most 52 x 52 = 2704 integers.
    if (array->Size() > kDeckSize) {
        base::Log::Warning("Kolvar: \"", key, "\" has ", array->Size(), " lists; read as empty");
        return out;
    }
    out.reserve(array->Size());
    // An unreadable entry stays as an empty list in its place, so callers can still pick entries
    // by index.
    for (size_t i = 0; i < array->Size(); ++i) out.push_back(CardList(IntsOf(*array->At(i)), key));
    return out;
}

std::string LocalDateTimeText() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // Fills the caller's own struct, unlike localtime, which returns shared static storage.
    localtime_r(&now, &local);
    std::ostringstream out;
    out << std::put_time(&local, "%d.%m.%Y %H:%M:%S");
    return out.str();
}

}  // namespace kolvar::cardgame
