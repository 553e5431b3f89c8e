#pragma once
// Fixed texts are written in Turkish in the code and looked up in the gettext catalogue of the
// current language, the Turkish text being the message id. The catalogue is chosen once, when
// the service is made: the requested language, else the device's, with English as the fallback.

#include <cstdint>
#include <locale>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/services/DeviceFacts.h"
#include "platform/inject/CommandBinder.h"
#include "platform/inject/InjectionBinder.h"
#include "platform/inject/Injector.h"
#include "platform/inject/MediationBinder.h"
#include "platform/inject/Signal.h"

namespace kolvar::framework {

using Language = engine::SystemLanguage;
using FormatArgs = std::vector<std::string>;

class LanguageChangedSignal : public inject::Signal<Language> {};

// "{0}", "{1}" ... replaced by the arguments; "{{" and "}}" stand for braces; a placeholder
// without an argument stays as it is.
std::string FormatText(std::string_view format, const FormatArgs& args);

// Marks a fixed text that is kept aside (a constant, a table, one side of a choice) and
// translated where it is shown, so the catalogue's extraction finds it. Returns it unchanged.
constexpr const char* N_(const char* source) {
    return source;
}

class ILocalizationService {
public:
    virtual ~ILocalizationService() = default;
    virtual Language GetCurrentLanguage() const = 0;
    virtual bool ChangeLanguage(Language language) = 0;
    virtual std::string _(const std::string& text) const = 0;
    virtual std::string _(const std::string& text, const FormatArgs& args) const = 0;
    virtual std::string _n(const std::string& text, const std::string& pluralText,
                           int64_t n) const = 0;
    virtual std::string _n(const std::string& text, const std::string& pluralText, int64_t n,
                           const FormatArgs& args) const = 0;
    virtual std::string _p(const std::string& context, const std::string& text) const = 0;
    virtual std::string _p(const std::string& context, const std::string& text,
                           const FormatArgs& args) const = 0;
    virtual std::string _pn(const std::string& context, const std::string& text,
                            const std::string& pluralText, int64_t n) const = 0;
    virtual std::string _pn(const std::string& context, const std::string& text,
                            const std::string& pluralText, int64_t n,
                            const FormatArgs& args) const = 0;
};

class LocalizationService : public ILocalizationService {
public:
    // Reads a catalogue's bytes by language name ("Turkish"); the resources by default.
    using CatalogueReader =
        std::function<std::optional<std::vector<uint8_t>>(std::string_view language)>;

    LocalizationService();
    void Inject(inject::Injector& in);
    void PostConstruct();

    Language GetCurrentLanguage() const override { return current_; }
    bool ChangeLanguage(Language language) override;
    std::string _(const std::string& text) const override;
    std::string _(const std::string& text, const FormatArgs& args) const override;
    std::string _n(const std::string& text, const std::string& pluralText,
                   int64_t n) const override;
    std::string _n(const std::string& text, const std::string& pluralText, int64_t n,
                   const FormatArgs& args) const override;
    std::string _p(const std::string& context, const std::string& text) const override;
    std::string _p(const std::string& context, const std::string& text,
                   const FormatArgs& args) const override;
    std::string _pn(const std::string& context, const std::string& text,
                    const std::string& pluralText, int64_t n) const override;
    std::string _pn(const std::string& context, const std::string& text,
                    const std::string& pluralText, int64_t n,
                    const FormatArgs& args) const override;

    // Tests: where catalogues and the device language come from.
    static void SetCatalogueReaderForTests(CatalogueReader reader);
    static void SetDeviceLanguageForTests(std::optional<Language> language);

private:
    std::string Lookup(const std::string* context, const std::string& text,
                       const std::string* plural, int64_t n) const;

    std::shared_ptr<LanguageChangedSignal> languageChanged_;
    Language current_ = Language::Unknown;
    std::optional<std::locale> catalogue_;
};

struct LocalizationConfig {
    static void Configure(inject::CommandBinder& commands, inject::InjectionBinder& injection,
                          inject::MediationBinder& mediation);
};

}  // namespace kolvar::framework
