#pragma once
// Readers of the card game's server values that tolerate what a server may send instead: integer
// arrays in any integer width, or as a plain array of integers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gameserver/SFSObject.h"

namespace kolvar::cardgame {

// The integers of a value; none when it is not an array of integers.
std::optional<std::vector<std::int32_t>> IntsOf(const gameserver::SFSValue& value);
// The integers under key; empty when missing or not an array of integers.
std::vector<std::int32_t> IntsAt(const gameserver::SFSObject& object, std::string_view key);
// The entries of the array under key, each as integers (a non-integer entry reads as empty).
std::vector<std::vector<std::int32_t>> IntArraysAt(const gameserver::SFSObject& object,
                                                   std::string_view key);
// The device's local date and time, for the staff log.
std::string LocalDateTimeText();

}  // namespace kolvar::cardgame
