/*
 * Splits sign-in data between two stores: plain values go to the preferences, protected ones to
 * the credential vault. The vault may be null, and then protected reads find nothing, writes
 * report false and deletes do nothing. The preference store has no such check and must be present.
 */
#pragma once
// ISigninStorage over the engine's preference and credential stores.

#include <memory>

#include "platform/engine/services/CredentialStore.h"
#include "platform/engine/services/PreferenceStore.h"
#include "signin/ISigninStorage.h"

namespace kolvar::signin {

class SigninStorage : public ISigninStorage {
public:
    // Both stores are shared with whoever passed them in, so changes made there show up here.
    SigninStorage(std::shared_ptr<engine::PreferenceStore> prefs,
                  std::shared_ptr<engine::CredentialStore> vault)
        : prefs_(std::move(prefs)), vault_(std::move(vault)) {}

    bool HasKey(std::string_view key) const override { return prefs_->HasKey(key); }
    std::string GetString(std::string_view key) const override { return prefs_->GetString(key); }
    void SetString(std::string_view key, std::string_view value) override {
        prefs_->SetString(key, value);
    }
    void DeleteKey(std::string_view key) override { prefs_->DeleteKey(key); }
    void Save() override { prefs_->Save(); }

    std::optional<std::string> ReadProtected(std::string_view key) const override {
        return vault_ ? vault_->Read(key) : std::nullopt;
    }
    // False means the value was not kept; it is never put into the plain preferences instead.
    bool WriteProtected(std::string_view key, std::string_view value) override {
        return vault_ && vault_->Write(key, value);
    }
    void DeleteProtected(std::string_view key) override {
        if (vault_) vault_->Delete(key);
    }

private:
    std::shared_ptr<engine::PreferenceStore> prefs_;
    std::shared_ptr<engine::CredentialStore> vault_;
};

}  // namespace kolvar::signin
