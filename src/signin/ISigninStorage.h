#pragma once
// What sign-in keeps on the device: the plain preference store and the protected credential
// store. Keys of secrets live only in the protected one.

#include <optional>
#include <string>
#include <string_view>

namespace kolvar::signin {

class ISigninStorage {
public:
    virtual ~ISigninStorage() = default;

    // Plain preferences.
    virtual bool HasKey(std::string_view key) const = 0;
    virtual std::string GetString(std::string_view key) const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void Save() = 0;

    // Protected credentials.
    virtual std::optional<std::string> ReadProtected(std::string_view key) const = 0;
    virtual bool WriteProtected(std::string_view key, std::string_view value) = 0;
    virtual void DeleteProtected(std::string_view key) = 0;
};

}  // namespace kolvar::signin
