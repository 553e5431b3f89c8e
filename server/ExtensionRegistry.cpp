/*
 * Keeps command handlers by name and ties each area's saved section to its load and save
 * callbacks. Saved sections and registrations may come in either order: whichever comes second
 * triggers the load.
 */
#include "server/ExtensionRegistry.h"

namespace kolvar::server {

void ExtensionRegistry::Register(const std::string& cmd, ExtensionScope scope,
                                 ExtensionHandler handler) {
    entries_[cmd] = Entry{scope, std::move(handler)};
}

// Null when the command is unknown. The pointer stays valid until that command is unregistered, as
// a map does not move its entries.
const ExtensionRegistry::Entry* ExtensionRegistry::Find(const std::string& cmd) const {
    auto it = entries_.find(cmd);
    return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> ExtensionRegistry::Commands() const {
    std::vector<std::string> out;
    for (const auto& [cmd, entry] : entries_) out.push_back(cmd);
    return out;
}

void ExtensionRegistry::RegisterPersistence(const std::string& name, Persistence persistence) {
    if (saved_.is_object() && saved_.contains(name) && persistence.load)
        persistence.load(saved_[name]);
    persistence_[name] = std::move(persistence);
}

void ExtensionRegistry::SetSavedSections(const Json& sections) {
    saved_ = sections.is_object() ? sections : Json::object();
    for (auto& [name, p] : persistence_)
        if (saved_.contains(name) && p.load) p.load(saved_[name]);
}

// Areas without a save callback are left out.
Json ExtensionRegistry::SaveSections() const {
    Json out = Json::object();
    for (const auto& [name, p] : persistence_)
        if (p.save) out[name] = p.save();
    return out;
}

}  // namespace kolvar::server
