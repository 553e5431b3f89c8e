/*
 * Two separate maps back the two halves of the storage interface, and no read or delete falls
 * through from one to the other. The same key can therefore sit in both, and removing one copy
 * leaves the other.
 */
#pragma once
// A preference store and a protected store in memory, so tests can see which side holds a key.

#include <map>
#include <string>

#include "signin/ISigninStorage.h"

namespace kolvar::signin::testing {

class FakeStorage : public ISigninStorage {
public:
    bool HasKey(std::string_view key) const override { return plain.count(std::string(key)) > 0; }
    // A missing key and a key holding empty text both read as empty; HasKey tells them apart.
    std::string GetString(std::string_view key) const override {
        auto it = plain.find(std::string(key));
        return it == plain.end() ? std::string() : it->second;
    }
    void SetString(std::string_view key, std::string_view value) override {
        plain[std::string(key)] = std::string(value);
    }
    void DeleteKey(std::string_view key) override { plain.erase(std::string(key)); }
    // Writes take effect at once, so this only counts how often saving was requested.
    void Save() override { ++saves; }
    std::optional<std::string> ReadProtected(std::string_view key) const override {
        auto it = vault.find(std::string(key));
        if (it == vault.end()) return std::nullopt;
        return it->second;
    }
    bool WriteProtected(std::string_view key, std::string_view value) override {
        vault[std::string(key)] = std::string(value);
        return true;
    }
    void DeleteProtected(std::string_view key) override { vault.erase(std::string(key)); }

    // False only when both stores have let go of the key.
    bool Anywhere(const std::string& key) const { return plain.count(key) || vault.count(key); }

    std::map<std::string, std::string> plain;
    std::map<std::string, std::string> vault;
    int saves = 0;
};

}  // namespace kolvar::signin::testing
