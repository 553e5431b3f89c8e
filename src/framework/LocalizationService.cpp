/*
 * Loads a gettext catalogue into a std::locale and answers text lookups from it. PostConstruct
 * picks the language and calls ChangeLanguage, which reads the bytes, lets Boost.Locale parse them
 * and stores the result in catalogue_. The underscore methods all go through Lookup, and their
 * overloads with arguments pass the translated template on to FormatText. catalogue_ and current_
 * are replaced only when a load succeeds, and until the first success the source text is returned.
 */
#include "framework/LocalizationService.h"

#include <boost/locale/generator.hpp>
#include <boost/locale/gnu_gettext.hpp>
#include <boost/locale/message.hpp>

#include "framework/Platform.h"
#include "framework/SOManager.h"
#include "platform/base/Log.h"
#include "platform/engine/ui/ResourceLocator.h"

namespace kolvar::framework {

namespace {
// A function-local static is built on first use, so it does not depend on the initialization order
// of other files. An empty function means that the resources are read.
LocalizationService::CatalogueReader& TestReader() {
    static LocalizationService::CatalogueReader reader;
    return reader;
}
std::optional<Language>& TestDeviceLanguage() {
    static std::optional<Language> language;
    return language;
}
constexpr const char* kDomain = "kolvar";
}  // namespace

// Works in one pass from left to right and does not scan inserted arguments again, so an argument
// containing "{0}" appears literally. With the arguments a and b, "{0} / {{{1}}}" gives "a / {b}":
// the first two braces become one, {1} becomes b, and the last two become one.
std::string FormatText(std::string_view format, const FormatArgs& args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out.push_back('}');
            ++i;
            continue;
        }
        if (c == '{') {
            size_t j = i + 1;
            size_t index = 0;
            bool digits = false;
            // The bound on j - i admits at most five digits, so index stays at or below 99999 and
            // cannot overflow. A placeholder with six digits is left as text.
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && j - i < 6) {
                index = index * 10 + static_cast<size_t>(format[j] - '0');
                digits = true;
                ++j;
            }
            if (digits && j < format.size() && format[j] == '}' && index < args.size()) {
                out += args[index];
                i = j;
                continue;
            }
        }
        // Also reached by a brace that opened no usable placeholder. Only the brace is copied
        // here; the characters after it follow in later rounds, so "{2}" with two arguments comes
        // out unchanged.
        out.push_back(c);
    }
    return out;
}

void LocalizationService::SetCatalogueReaderForTests(CatalogueReader reader) {
    TestReader() = std::move(reader);
}
void LocalizationService::SetDeviceLanguageForTests(std::optional<Language> language) {
    TestDeviceLanguage() = language;
}

LocalizationService::LocalizationService() = default;

void LocalizationService::Inject(inject::Injector& in) {
    languageChanged_ = in.Get<LanguageChangedSignal>();
}

void LocalizationService::PostConstruct() {
    // A stored language wins, and Unknown means that the device is asked. With no device either,
    // wanted stays Unknown, which equals the initial current_, so ChangeLanguage returns false and
    // English is loaded.
    Language wanted = SOManager::DefaultLanguage;
    if (wanted == Language::Unknown) {
        if (TestDeviceLanguage())
            wanted = *TestDeviceLanguage();
        else if (const auto* device = Platform::Current().device)
            wanted = device->Language();
    }
    if (!ChangeLanguage(wanted)) ChangeLanguage(Language::English);
}

bool LocalizationService::ChangeLanguage(Language language) {
    // Recorded before anything is loaded, so it holds the language last asked for, while current_
    // holds the one last loaded.
    SOManager::DefaultLanguage = language;
    // False therefore means "nothing was changed", which covers both a failed load and a language
    // that is already current.
    if (language == current_) return false;
    const std::string name = engine::SystemLanguageName(language);
    std::optional<std::vector<uint8_t>> bytes;
    // A test reader replaces the resources completely and is asked even for Unknown, which the
    // resources are not.
    if (TestReader())
        bytes = TestReader()(name);
    else if (language != Language::Unknown)
        bytes = engine::ResourceLocator::Default().ReadCatalogue(name);
    if (!bytes) {
        base::Log::Warning("LocalizationService: File not found");
        return false;
    }
    if (bytes->empty()) {
        base::Log::Warning("LocalizationService: Cant convert to the stream");
        return false;
    }
    try {
        namespace gt = boost::locale::gnu_gettext;
        gt::messages_info info;
        info.language = "xx";  // the catalogue is handed over as bytes; its name is ours
        info.encoding = "UTF-8";
        info.paths.push_back("catalogue");
        info.domains.push_back(gt::messages_info::domain(kDomain));
        // The callback captures this shared pointer by value, so the bytes live as long as any
        // copy of the callback does.
        auto data = std::make_shared<std::vector<char>>(bytes->begin(), bytes->end());
        info.callback = [data](const std::string& file, const std::string&) -> std::vector<char> {
            // Boost asks for paths such as "catalogue/xx/LC_MESSAGES/kolvar.mo". Comparing only
            // the ending makes the match independent of the folders in front; any other file gets
            // an empty answer, meaning not found.
            const std::string wanted = std::string("/") + kDomain + ".mo";
            if (file.size() >= wanted.size() &&
                file.compare(file.size() - wanted.size(), wanted.size(), wanted) == 0)
                return *data;
            return {};
        };
        boost::locale::generator generator;
        std::locale base = generator("en_US.UTF-8");
        auto* facet = gt::create_messages_facet<char>(info);
        if (!facet) {
            base::Log::Warning("LocalizationService: Cant create catalog");
            return false;
        }
        // Copies base with its message facet replaced. The locale counts references to the facet
        // and frees it, so there is no delete here.
        std::locale loc(base, facet);
        // A catalogue that parsed as nothing (not an MO file) translates nothing: refuse it.
        if (data->size() < 4) {
            base::Log::Warning("LocalizationService: Cant create catalog");
            return false;
        }
        // Assigned only after every step has succeeded; a failure above leaves the previous
        // catalogue in use.
        catalogue_ = loc;
    } catch (const std::exception& e) {
        base::Log::Warning("LocalizationService: Cant create catalog");
        return false;
    }
    current_ = language;
    return true;
}

std::string LocalizationService::Lookup(const std::string* context, const std::string& text,
                                        const std::string* plural, int64_t n) const {
    if (!catalogue_) return text;
    try {
        // The context separates equal texts with different meanings, and n selects the plural form
        // by the catalogue's own rule. A message missing from the catalogue comes back as its
        // source text.
        if (context && plural)
            return boost::locale::translate(*context, text, *plural, n).str(*catalogue_);
        if (context) return boost::locale::translate(*context, text).str(*catalogue_);
        if (plural) return boost::locale::translate(text, *plural, n).str(*catalogue_);
        return boost::locale::translate(text).str(*catalogue_);
    } catch (const std::exception&) {
        return text;
    }
}

std::string LocalizationService::_(const std::string& text) const {
    return Lookup(nullptr, text, nullptr, 0);
}
std::string LocalizationService::_(const std::string& text, const FormatArgs& args) const {
    if (!catalogue_) return text;
    // The lookup comes before the formatting, so the message id is the template with its
    // placeholders, not the filled-in text.
    return FormatText(_(text), args);
}
std::string LocalizationService::_n(const std::string& text, const std::string& pluralText,
                                    int64_t n) const {
    // With no catalogue there is no plural rule to apply, so the singular text is returned
    // whatever n is.
    if (!catalogue_) return text;
    return Lookup(nullptr, text, &pluralText, n);
}
std::string LocalizationService::_n(const std::string& text, const std::string& pluralText,
                                    int64_t n, const FormatArgs& args) const {
    if (!catalogue_) return text;
    return FormatText(_n(text, pluralText, n), args);
}
std::string LocalizationService::_p(const std::string& context, const std::string& text) const {
    return Lookup(&context, text, nullptr, 0);
}
std::string LocalizationService::_p(const std::string& context, const std::string& text,
                                    const FormatArgs& args) const {
    if (!catalogue_) return text;
    return FormatText(_p(context, text), args);
}
std::string LocalizationService::_pn(const std::string& context, const std::string& text,
                                     const std::string& pluralText, int64_t n) const {
    if (!catalogue_) return text;
    return Lookup(&context, text, &pluralText, n);
}
std::string LocalizationService::_pn(const std::string& context, const std::string& text,
                                     const std::string& pluralText, int64_t n,
                                     const FormatArgs& args) const {
    if (!catalogue_) return text;
    // The count only chooses the form. To show it in the text, it has to be passed in args as
    // well.
    return FormatText(_pn(context, text, pluralText, n), args);
}

void LocalizationConfig::Configure(inject::CommandBinder&, inject::InjectionBinder& injection,
                                   inject::MediationBinder&) {
    // The signal is bound here because LocalizationService::Inject asks the injector for it.
    injection.BindSingleton<LanguageChangedSignal>(inject::Sharing::Shared);
    injection.BindSingleton<ILocalizationService, LocalizationService>(inject::Sharing::Shared);
}

}  // namespace kolvar::framework
