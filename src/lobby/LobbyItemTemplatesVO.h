#pragma once
// The salon card templates of the home screen's layout, one per salon group the client knows.
// A salon whose group has no template gets no card.

#include <string_view>

#include "lobby/LobbyItemView.h"
#include "platform/base/Handle.h"
#include "platform/engine/Component.h"

namespace kolvar::lobby {

class LobbyItemTemplatesVO : public engine::Cloneable<LobbyItemTemplatesVO> {
public:
    base::Handle<LobbyItemView> Beyvesk, Caylakvesk, Hanvesk, Tarvelin, Sehvesk, SeriSalon,
        Sultanvesk, Ustavesk, Yuzbirvesk, Asilvesk, Bizimvesk, Genclikvesk, Gezginvesk, Girgirvesk,
        Pasavesk, Sosyalvesk;

    // The template whose field name matches the salon group's name, case aside.
    LobbyItemView* GetByName(std::string_view name) const;

    using Field = base::Handle<LobbyItemView> LobbyItemTemplatesVO::*;
    struct Entry {
        const char* key;  // lower case
        Field field;
    };
    static const Entry kEntries[16];

    void RemapReferences(const engine::CopyMap& map) override {
        for (const auto& e : kEntries) map.RemapInPlace(this->*e.field);
    }
};

}  // namespace kolvar::lobby
