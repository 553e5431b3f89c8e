/*
 * Finds a card template by salon group name through one table of lower-case keys and member
 * pointers. The class's reference remapping walks the same table, so a new template field needs a
 * row here and a larger array size in the header.
 */
#include "lobby/LobbyItemTemplatesVO.h"

#include <string>

namespace kolvar::lobby {

using V = LobbyItemTemplatesVO;

const V::Entry V::kEntries[16] = {
    {"beyvesk", &V::Beyvesk},       {"caylakvesk", &V::Caylakvesk},
    {"hanvesk", &V::Hanvesk},       {"tarvelin", &V::Tarvelin},
    {"sehvesk", &V::Sehvesk},       {"serisalon", &V::SeriSalon},
    {"sultanvesk", &V::Sultanvesk}, {"ustavesk", &V::Ustavesk},
    {"yuzbirvesk", &V::Yuzbirvesk}, {"asilvesk", &V::Asilvesk},
    {"bizimvesk", &V::Bizimvesk},   {"genclikvesk", &V::Genclikvesk},
    {"gezginvesk", &V::Gezginvesk}, {"girgirvesk", &V::Girgirvesk},
    {"pasavesk", &V::Pasavesk},     {"sosyalvesk", &V::Sosyalvesk},
};

LobbyItemView* LobbyItemTemplatesVO::GetByName(std::string_view name) const {
    // Group names are ASCII; anything else matches no key.
    std::string lower(name);
    // Folds A to Z only, whatever the locale: "SeriSalon" becomes "serisalon" and matches its key.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const auto& e : kEntries)
        if (lower == e.key) return (this->*e.field).Get();
    return nullptr;
}

}  // namespace kolvar::lobby
