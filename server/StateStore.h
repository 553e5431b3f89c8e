#pragma once
// The state file: accounts (balances, levels, settings, "puv", blocks, bans and the later areas'
// per-account data) and the areas' zone-wide sections as JSON, written atomically with mode 0600.
// Member passwords are sealed with libsodium secret boxes under a 32-byte key in "<state file>.key"
// (mode 0600, made on first use from the operating system's random source, never from the seed).

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "server/ZoneRecords.h"

namespace kolvar::server {

class StateStore {
public:
    explicit StateStore(std::string path) : path_(std::move(path)) {}

    // Reads the key (making it when missing). Returns an error text, empty on success.
    std::string OpenKey();
    // A missing file gives no accounts; a damaged one is an error (never overwritten silently).
    // `sections` are the zone-wide parts the areas keep (global chat, complaints), by name.
    std::string Load(std::map<std::string, Account>& accounts, Json* sections = nullptr) const;
    std::string Save(const std::map<std::string, Account>& accounts,
                     const Json& sections = Json::object()) const;

    const std::string& Path() const { return path_; }
    std::string KeyPath() const { return path_ + ".key"; }

    // Exposed for tests: seal and open one secret.
    std::string Seal(const std::string& clear) const;
    std::optional<std::string> Unseal(const std::string& sealed) const;

private:
    std::string path_;
    std::array<unsigned char, 32> key_{};
    bool haveKey_ = false;
};

// Reads and writes a whole file; WriteFileAtomically uses a temporary file, fsync and rename,
// with the given mode.
std::optional<std::string> ReadWholeFile(const std::string& path);
std::string WriteFileAtomically(const std::string& path, const std::string& content, unsigned mode);

// The receipt key: 32 raw bytes, or 64 hex digits. Warns when others may read the file.
std::optional<std::array<unsigned char, 32>> ReadReceiptKey(const std::string& path,
                                                            std::string& error);

}  // namespace kolvar::server
