/*
 * Provides two stores for typed values by key. PreferenceStoreService works on the platform's
 * preference store, or on a private one if none is set. FilePersistenceService keeps a table in
 * memory, fills it from a JSON file when constructed and rewrites that file after every change.
 * Both look at Platform::Current() while being constructed, so the platform has to be filled in
 * before that.
 */
#include "framework/PreferenceStoreService.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "framework/Platform.h"
#include "platform/base/Log.h"

namespace kolvar::framework {

PreferenceStoreService::PreferenceStoreService() {
    // A borrowed pointer: the platform's store has to outlive this service. Only the fallback in
    // own_ is owned.
    store_ = Platform::Current().preferences;
    if (!store_) {
        own_ = std::make_unique<engine::PreferenceStore>();
        store_ = own_.get();
    }
}

// Without a device the path is empty, which selects the memory-only mode of the other constructor.
FilePersistenceService::FilePersistenceService()
    : FilePersistenceService(Platform::Current().device ? Platform::Current().device->DataFolder()
                                                        : std::filesystem::path()) {}

FilePersistenceService::FilePersistenceService(std::filesystem::path dataFolder) {
    // Only inside the data folder: the file never lands beside it or anywhere else.
    if (dataFolder.empty()) {
        base::Log::Warning("FilePersistenceService: no data folder; the table stays in memory");
        // file_ stays empty, and Write takes that as the sign to do nothing.
        return;
    }
    file_ = dataFolder / kFileName;
    Read();
}

void FilePersistenceService::Read() {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::stringstream buffer;
    buffer << in.rdbuf();
    // With exceptions turned off, malformed text gives a discarded value. That is not an object,
    // so the table just stays empty.
    auto doc = nlohmann::json::parse(buffer.str(), nullptr, false);
    if (!doc.is_object()) return;
    for (auto& [key, value] : doc.items()) {
        // An entry looks like "volume": {"t": "f", "v": 0.5}. One with another shape is skipped
        // and the rest are still read.
        if (!value.is_object() || !value.contains("t") || !value.contains("v")) continue;
        const auto& t = value["t"];
        const auto& v = value["v"];
        // The tag is needed because JSON alone does not tell an int from a float: a 1 tagged "f"
        // is restored as a float, tagged "i" as an int.
        if (t == "s" && v.is_string())
            table_[key] = v.get<std::string>();
        else if (t == "i" && v.is_number_integer())
            table_[key] = v.get<int32_t>();
        else if (t == "f" && v.is_number())
            table_[key] = v.get<float>();
    }
}

void FilePersistenceService::Write() {
    if (file_.empty()) return;
    // Built anew from the whole table, so a deleted key disappears from the file too.
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : table_) {
        if (const auto* s = std::get_if<std::string>(&value))
            doc[key] = {{"t", "s"}, {"v", *s}};
        else if (const auto* i = std::get_if<int32_t>(&value))
            doc[key] = {{"t", "i"}, {"v", *i}};
        else
            doc[key] = {{"t", "f"}, {"v", std::get<float>(value)}};
    }
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    out << doc.dump();
    if (!out) base::Log::Warning("FilePersistenceService: could not write ", file_.string());
}

float FilePersistenceService::GetFloat(const std::string& key, float defaultValue) {
    auto it = table_.find(key);
    if (it == table_.end()) return defaultValue;
    // Types are not converted: a key stored with SetInt gives GetFloat its default value.
    const auto* f = std::get_if<float>(&it->second);
    return f ? *f : defaultValue;
}
void FilePersistenceService::SetFloat(const std::string& key, float value) {
    // Replaces the old value together with its type, so the last setter decides which getter finds
    // it.
    table_[key] = value;
    Write();
}
int32_t FilePersistenceService::GetInt(const std::string& key, int32_t defaultValue) {
    auto it = table_.find(key);
    if (it == table_.end()) return defaultValue;
    const auto* i = std::get_if<int32_t>(&it->second);
    return i ? *i : defaultValue;
}
void FilePersistenceService::SetInt(const std::string& key, int32_t value) {
    table_[key] = value;
    Write();
}
std::string FilePersistenceService::GetString(const std::string& key,
                                              const std::string& defaultValue) {
    auto it = table_.find(key);
    if (it == table_.end()) return defaultValue;
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : defaultValue;
}
void FilePersistenceService::SetString(const std::string& key, const std::string& value) {
    table_[key] = value;
    Write();
}
void FilePersistenceService::DeleteKey(const std::string& key) {
    // Erasing an absent key changes nothing in the table, but the file is still rewritten.
    table_.erase(key);
    Write();
}

void PersistenceServiceConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                         inject::MediationBinder&) {
    injection.BindSingleton<IPersistenceService, PreferenceStoreService>(inject::Sharing::Shared);
}

}  // namespace kolvar::framework
