#pragma once
// One entry of a recycling list: its key, unique within the list, and its payload (a table room,
// a user). The list knows nothing of the payload; the rows that bind it ask for it by type.

#include <any>
#include <memory>
#include <optional>
#include <string>

namespace kolvar::lobby {

struct STItemData {
    std::string id;
    // Holds a std::shared_ptr<T>, or nothing.
    std::any data;

    // The payload as T: an empty pointer when there is none; nullopt when it holds another type,
    // which is a fault of the list that added it (its rows log it and skip the binding).
    template <typename T>
    std::optional<std::shared_ptr<T>> getData() const {
        if (!data.has_value()) return std::shared_ptr<T>();
        if (const auto* p = std::any_cast<std::shared_ptr<T>>(&data)) return *p;
        return std::nullopt;
    }
};

using STItemDataPtr = std::shared_ptr<const STItemData>;

}  // namespace kolvar::lobby
