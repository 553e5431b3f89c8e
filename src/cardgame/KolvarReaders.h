#pragma once
// Readers of the card game's server values that tolerate what a server may send instead: integer
// arrays in any integer width, or as a plain array of integers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gameserver/SFSObject.h"

namespace kolvar::cardgame {

// The cards of a deck: no list of a hand is longer.
inline constexpr std::size_t kDeckSize = 52;

// The integers of a value; none when it is not an array of integers.
std::optional<std::vector<std::int32_t>> IntsOf(const gameserver::SFSValue& value);
// The integers under key; empty when missing, not an array of integers, or longer than a deck.
std::vector<std::int32_t> IntsAt(const gameserver::SFSObject& object, std::string_view key);
// The entries of the array under key, each as integers (a non-integer entry or one longer than a
// deck reads as empty; more entries than a deck read as none).
std::vector<std::vector<std::int32_t>> IntArraysAt(const gameserver::SFSObject& object,
                                                   std::string_view key);
// The device's local date and time, for the staff log.
std::string LocalDateTimeText();

}  // namespace kolvar::cardgame
