#pragma once
// JSON to and from the protocol's typed objects (SFSObject, SFSArray, typed values), for the
// control interface (pushes, overrides, state) and the journal.
// JSON to object: integers become int (long beyond the int range), other numbers double, strings
// UTF strings; arrays of only integers, only strings or only booleans become typed arrays, any
// other array an SFSArray. {"$type": "<type name>", "value": v} picks a wire type exactly, e.g.
// {"$type": "long", "value": 5}, {"$type": "short_array", "value": [1, 2]}, {"$type": "sfs_array",
// "value": [1, 2]}.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/gameserver/SFSObject.h"

namespace kolvar::server {

// Keys keep their order, as on the wire. Dump with error_handler_t::replace: peer text may be
// invalid UTF-8.
using Json = nlohmann::ordered_json;

struct JsonToSfsResult {
    gameserver::SFSObjectPtr object;  // null on error
    std::string error;
};

JsonToSfsResult JsonToSfsObject(const Json& json);
// Returns false with an error for an unknown "$type" or a value that does not fit it.
bool JsonToSfsValue(const Json& json, gameserver::SFSValue& out, std::string& error);

// The object, or an empty one when the JSON is not an object or does not convert.
gameserver::SFSObjectPtr JsonToSfsObjectOrEmpty(const Json& json);
// The value, or null when it does not convert.
gameserver::SFSValue JsonToSfsValueOrNull(const Json& json);

// Arrays longer than maxItems (byte arrays, typed arrays, SFSArrays) become {"$items": n}; the
// journal uses it so that a large payload costs no more than a small one.
inline constexpr size_t kAllItems = static_cast<size_t>(-1);
Json SfsToJson(const gameserver::SFSObject& object, size_t maxItems = kAllItems);
Json SfsToJson(const gameserver::SFSArray& array, size_t maxItems = kAllItems);
Json SfsValueToJson(const gameserver::SFSValue& value, size_t maxItems = kAllItems);

}  // namespace kolvar::server
