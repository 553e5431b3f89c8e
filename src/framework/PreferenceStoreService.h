#pragma once
// The local preference store seen through the preference service. PreferenceStoreService forwards
// to the engine's store (the one the application opened on its data folder), so code that uses the
// store directly sees the same keys. FilePersistenceService is the unbound alternative that keeps
// its table in a file of the data folder.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "platform/engine/services/PreferenceStore.h"
#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/MediationBinder.h"

namespace kolvar::framework {

class IPersistenceService {
public:
    virtual ~IPersistenceService() = default;
    virtual float GetFloat(const std::string& key, float defaultValue) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual int32_t GetInt(const std::string& key, int32_t defaultValue) = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void Save() = 0;
};

class PreferenceStoreService : public IPersistenceService {
public:
    // The platform's store; an in-memory one when the program gave none.
    PreferenceStoreService();
    explicit PreferenceStoreService(engine::PreferenceStore& store) : store_(&store) {}

    float GetFloat(const std::string& key, float defaultValue) override {
        return store_->GetFloat(key, defaultValue);
    }
    void SetFloat(const std::string& key, float value) override { store_->SetFloat(key, value); }
    int32_t GetInt(const std::string& key, int32_t defaultValue) override {
        return store_->GetInt(key, defaultValue);
    }
    void SetInt(const std::string& key, int32_t value) override { store_->SetInt(key, value); }
    std::string GetString(const std::string& key, const std::string& defaultValue) override {
        return store_->GetString(key, defaultValue);
    }
    void SetString(const std::string& key, const std::string& value) override {
        store_->SetString(key, value);
    }
    bool HasKey(const std::string& key) override { return store_->HasKey(key); }
    void DeleteAll() override { store_->DeleteAll(); }
    void DeleteKey(const std::string& key) override { store_->DeleteKey(key); }
    void Save() override { store_->Save(); }

private:
    std::unique_ptr<engine::PreferenceStore> own_;
    engine::PreferenceStore* store_;
};

// Keeps its table in "save.dat" inside the application's data folder (never outside it). Write
// failures are logged and otherwise ignored; DeleteAll only empties the table in memory.
class FilePersistenceService : public IPersistenceService {
public:
    static constexpr const char* kFileName = "save.dat";
    FilePersistenceService();
    explicit FilePersistenceService(std::filesystem::path dataFolder);

    float GetFloat(const std::string& key, float defaultValue) override;
    void SetFloat(const std::string& key, float value) override;
    int32_t GetInt(const std::string& key, int32_t defaultValue) override;
    void SetInt(const std::string& key, int32_t value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) override { return table_.count(key) != 0; }
    void DeleteAll() override { table_.clear(); }
    void DeleteKey(const std::string& key) override;
    void Save() override { Write(); }

    const std::filesystem::path& File() const { return file_; }

private:
    void Read();
    void Write();
    std::filesystem::path file_;
    std::map<std::string, std::variant<std::string, int32_t, float>> table_;
};

struct PersistenceServiceConfig {
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::framework
