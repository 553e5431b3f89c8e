#pragma once
// The persistent key/value store of strings, 32-bit integers and floats. Each key holds one typed
// value: reading it as another type gives the caller's default, and setting another type replaces
// it. Reads come from memory; changes are written to an SQLite file in the data folder in one
// committed transaction (WAL journal) by Save(), by Flush() at the end of a frame that changed
// something, and on destruction (quit). Main thread only. Open one per data folder: the preference
// service and direct engine access share that instance.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace kolvar::engine {

class PreferenceStore {
public:
    using Value = std::variant<std::string, int32_t, float>;

    static constexpr const char* kFileName = "preferences.sqlite";

    // Opens <folder>/preferences.sqlite. A file that is not a readable store is moved aside (an
    // error is logged) and a fresh one started. When the file cannot be opened at all the store
    // still works, in memory only, and says so in the log.
    explicit PreferenceStore(const std::filesystem::path& dataFolder);
    // An in-memory store that never touches the disk (tests of code above this one).
    PreferenceStore();
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change now; false (logged) when the disk refused it (the changes stay pending).
    bool Save();
    // True when changes wait to be written and no write of them has failed yet.
    bool IsDirty() const { return dirty_; }
    // The frame loop calls this at the end of each frame; writes only when dirty.
    void Flush();

    // Whether the store is backed by a file.
    bool IsPersistent() const { return db_ != nullptr; }

private:
    void Open(const std::filesystem::path& file);
    bool TryLoad(std::string& error, bool& corrupt);
    void Close();
    void Set(std::string_view key, Value value);
    bool Write();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    // Changes not yet on disk: a value to write, or none for a deletion.
    std::map<std::string, std::optional<Value>, std::less<>> pending_;
    bool clearPending_ = false;
    bool dirty_ = false;
};

}  // namespace kolvar::engine
