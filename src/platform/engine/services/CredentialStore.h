#pragma once
// The protected credential store: strings by key, persisted in <data folder>/credentials.sealed,
// each value sealed with a libsodium secret box under a random nonce. The 32-byte key lives in
// <data folder>/credentials.key (mode 0600), apart from the preferences. Values are never logged;
// what this does and does not protect against is in docs/storage.md. Main thread only.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvar::engine {

class CredentialStore {
public:
    static constexpr const char* kSealedFileName = "credentials.sealed";
    static constexpr const char* kKeyFileName = "credentials.key";
    static constexpr size_t kMaxFileBytes = 1 << 20;

    explicit CredentialStore(std::filesystem::path dataFolder);
    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    // False when the key could not be read or made; then nothing is read or written.
    bool IsAvailable() const { return available_; }

    // The value, or none when absent or when its sealed form does not open (logged).
    std::optional<std::string> Read(std::string_view key) const;
    // Seals and writes the whole store to disk at once; false (logged) on failure.
    bool Write(std::string_view key, std::string_view value);
    // Removes the key and writes the store; true when it is absent afterwards on disk.
    bool Delete(std::string_view key);
    bool Contains(std::string_view key) const;

private:
    bool LoadKey();
    void LoadSealed();
    bool Persist() const;
    void MoveAside(const std::filesystem::path& file, const char* why) const;

    std::filesystem::path folder_;
    std::array<unsigned char, 32> key_{};
    bool available_ = false;
    // Sealed values: nonce followed by the box, as stored.
    std::map<std::string, std::vector<unsigned char>, std::less<>> sealed_;
};

}  // namespace kolvar::engine
