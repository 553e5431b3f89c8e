/*
 * Checks how a language catalogue is chosen, how texts are looked up and formatted, and whether
 * the catalogues in the source tree match the texts of the code. The service tests replace the
 * catalogue reader, and where needed the device language, through static hooks, so a case decides
 * which files seem to exist. Those hooks and SOManager::DefaultLanguage outlive a service, so
 * TearDown puts them back. The last test uses no service: it parses the .pot and .po files with a
 * small reader and compares their entries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "framework/LocalizationService.h"
#include "framework/SOManager.h"
#include "platform/base/Log.h"

namespace kolvar::framework::testing {
namespace {

using L = engine::SystemLanguage;

// A file that cannot be opened gives nullopt, which stands for a missing catalogue; an empty file
// gives an empty vector instead.
std::optional<std::vector<uint8_t>> ReadFile(const std::filesystem::path& path) {
    // Opened as binary because newline translation, which some platforms do in text mode, would
    // change the bytes of a .mo file.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// One starting situation and the outcome expected from it. The name becomes part of the test's
// name, so it has to be unique and made of letters and digits.
struct LanguageCase {
    const char* name;
    L requested;                       // SOManager.DefaultLanguage before the service is made
    L device;                          // the system language
    std::set<std::string> catalogues;  // which catalogues exist ("Broken" holds bad bytes)
    L expectedCurrent;
    const char* expectedLog;  // a warning that must appear, or null for none at all
    L expectedDefault;        // SOManager.DefaultLanguage afterwards
};

class LocalizationTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    void TearDown() override {
        // Null and nullopt take the hooks out again. The reader set by the test refers to that
        // test's parameter, so it must not stay behind.
        LocalizationService::SetCatalogueReaderForTests(nullptr);
        LocalizationService::SetDeviceLanguageForTests(std::nullopt);
        SOManager::DefaultLanguage = L::English;
    }
};

TEST_P(LocalizationTest, ChoosesTheCatalogueAtCreation) {
    const LanguageCase& c = GetParam();
    LocalizationService::SetCatalogueReaderForTests(
        [&c](std::string_view language) -> std::optional<std::vector<uint8_t>> {
            const std::string name(language);
            // Six bytes that are no catalogue: the file is found but cannot be parsed, a different
            // failure from nullopt, with a warning of its own.
            if (c.catalogues.count("Broken") && name == "Turkish")
                return std::vector<uint8_t>{'n', 'o', 't', 'm', 'o', '!'};
            if (!c.catalogues.count(name)) return std::nullopt;
            // Listed languages are read from the built .mo files, so these cases need the
            // catalogues to have been built.
            return ReadFile(std::filesystem::path(KOLVAR_BUILT_LANGUAGES) / (name + ".mo"));
        });
    // The reader, the device language and the requested language must all be set before
    // PostConstruct, which makes the choice.
    LocalizationService::SetDeviceLanguageForTests(c.device);
    SOManager::DefaultLanguage = c.requested;
    base::LogCapture capture;
    LocalizationService service;
    service.PostConstruct();
    EXPECT_EQ(service.GetCurrentLanguage(), c.expectedCurrent);
    // Cases without an expected message demand that no warning is logged, so a needless failed
    // attempt would show up too.
    if (c.expectedLog)
        EXPECT_TRUE(capture.Contains(base::LogLevel::Warning, c.expectedLog));
    else
        EXPECT_EQ(capture.Count(base::LogLevel::Warning), 0u);
    // The choice is written back to the static: AutoOnTurkishDevice starts from Unknown and ends
    // with Turkish.
    EXPECT_EQ(SOManager::DefaultLanguage, c.expectedDefault);
}

// When Unknown is requested, the device language decides: German has no catalogue, so a warning is
// logged and English is used, while an unknown device goes to English without a warning. A request
// for Turkish wins over an English device, and a missing or broken Turkish catalogue falls back to
// English. When English is missing as well, the current language stays Unknown, though the default
// still becomes English.
INSTANTIATE_TEST_SUITE_P(Languages, LocalizationTest,
                         ::testing::Values(LanguageCase{"AutoOnGermanDevice",
                                                        L::Unknown,
                                                        L::German,
                                                        {"Turkish", "English"},
                                                        L::English,
                                                        "LocalizationService: File not found",
                                                        L::English},
                                           LanguageCase{"AutoOnUnknownDevice",
                                                        L::Unknown,
                                                        L::Unknown,
                                                        {"Turkish", "English"},
                                                        L::English,
                                                        nullptr,
                                                        L::English},
                                           LanguageCase{"AutoOnTurkishDevice",
                                                        L::Unknown,
                                                        L::Turkish,
                                                        {"Turkish", "English"},
                                                        L::Turkish,
                                                        nullptr,
                                                        L::Turkish},
                                           LanguageCase{"TurkishAsked",
                                                        L::Turkish,
                                                        L::English,
                                                        {"Turkish", "English"},
                                                        L::Turkish,
                                                        nullptr,
                                                        L::Turkish},
                                           LanguageCase{"TurkishMissing",
                                                        L::Turkish,
                                                        L::English,
                                                        {"English"},
                                                        L::English,
                                                        "LocalizationService: File not found",
                                                        L::English},
                                           LanguageCase{"TurkishBroken",
                                                        L::Turkish,
                                                        L::English,
                                                        {"Broken", "English"},
                                                        L::English,
                                                        "LocalizationService: Cant create catalog",
                                                        L::English},
                                           LanguageCase{"NothingUsable",
                                                        L::Turkish,
                                                        L::English,
                                                        {},
                                                        L::Unknown,
                                                        "LocalizationService: File not found",
                                                        L::English}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads the built catalogues unfiltered. No device language is fixed: one test names its language
// itself, and in the other no catalogue exists for whichever language is tried.
class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocalizationService::SetCatalogueReaderForTests([](std::string_view language) {
            return ReadFile(std::filesystem::path(KOLVAR_BUILT_LANGUAGES) /
                            (std::string(language) + ".mo"));
        });
    }
    void TearDown() override {
        LocalizationService::SetCatalogueReaderForTests(nullptr);
        SOManager::DefaultLanguage = L::English;
    }
};

TEST_F(LookupTest, TranslatesFormatsAndFallsBackToTheTurkishText) {
    LocalizationService service;
    // Asserted, because the lookups below mean nothing unless the catalogue was loaded.
    ASSERT_TRUE(service.ChangeLanguage(L::English));
    EXPECT_EQ(service._("KAPAT"), "CLOSE");
    EXPECT_EQ(service._("LanguageSuffix"), "EN");
    // Keys are the Turkish texts themselves, so a text without an entry still comes back readable.
    EXPECT_EQ(service._("Bu metin katalogda yok"), "Bu metin katalogda yok");
    // With a catalogue loaded, even a text that has no entry gets its arguments filled in.
    EXPECT_EQ(service._("{0} masada yer yok", {"12"}), "12 masada yer yok");
    // The number only picks the plural form; {0} is filled from the argument list. The caller has
    // to pass the same count in both.
    EXPECT_EQ(service._n("{0} Oyuncu", "{0} Oyuncu", 12, {"12"}), "12 Players");
    EXPECT_EQ(service._n("{0} Oyuncu", "{0} Oyuncu", 1, {"1"}), "1 Player");
    // No entry for this text, so the Turkish one is used and still formatted.
    EXPECT_EQ(service._n("{0} Gün", "{0} Gün", 3, {"3"}), "3 Gün");
    EXPECT_EQ(service._p("menu", "KAPAT"), "KAPAT");  // no entry in that context
    // The same language again reloads nothing but still records the request.
    SOManager::DefaultLanguage = L::German;
    // False here means that nothing was loaded, not that the language is unusable.
    EXPECT_FALSE(service.ChangeLanguage(L::English));
    EXPECT_EQ(SOManager::DefaultLanguage, L::English);

    LocalizationService turkish;
    ASSERT_TRUE(turkish.ChangeLanguage(L::Turkish));
    EXPECT_EQ(turkish._("KAPAT"), "KAPAT");
    // KAPAT maps to itself, so only the suffix shows that the Turkish catalogue was really
    // consulted and the key not just echoed.
    EXPECT_EQ(turkish._("LanguageSuffix"), "TR");
}

TEST_F(LookupTest, WithoutACatalogueTextsComeBackUnformatted) {
    // Replaces the reader from SetUp before the service is made, so no language can be loaded.
    LocalizationService::SetCatalogueReaderForTests([](std::string_view) { return std::nullopt; });
    base::LogCapture capture;
    LocalizationService none;
    none.PostConstruct();
    EXPECT_EQ(none.GetCurrentLanguage(), L::Unknown);
    EXPECT_EQ(none._("{0} Oyuncu", {"12"}), "{0} Oyuncu");
    // The first text comes back even for a count of 3, and its {0} stays as written.
    EXPECT_EQ(none._n("{0} Gün", "{0} Günler", 3, {"3"}), "{0} Gün");
    EXPECT_EQ(none._pn("c", "a", "b", 2), "a");
    EXPECT_EQ(none._("LanguageSuffix"), "LanguageSuffix");
}

TEST(FormatTextTest, Placeholders) {
    struct Case {
        const char* format;
        FormatArgs args;
        const char* expected;
    };
    // Arguments may be reused and reordered: {1}{0}{1} with x and y gives yxy. An index without an
    // argument, a name in braces and an unclosed brace stay as they are. Doubled braces stand for
    // literal ones, so in "{{0}} {0}" only the second part is replaced.
    for (const Case& c :
         {Case{"{0} ve {1}", {"a", "b"}, "a ve b"}, Case{"{1}{0}{1}", {"x", "y"}, "yxy"},
          Case{"{2} yok", {"a"}, "{2} yok"}, Case{"{{0}} {0}", {"a"}, "{0} a"},
          Case{"{x} {", {"a"}, "{x} {"}, Case{"{0", {"a"}, "{0"}}) {
        EXPECT_EQ(FormatText(c.format, c.args), c.expected) << c.format;
    }
}

// The catalogues against the texts the code shows.
std::map<std::string, std::string> ReadPo(const std::filesystem::path& path) {
    // A file that cannot be opened simply yields an empty map. Comment and msgctxt lines match
    // none of the branches below and are passed over.
    std::ifstream in(path);
    std::map<std::string, std::string> entries;
    // A plural entry reads as its first form, or as empty when any of its forms is.
    std::string line, id, str, form, *current = nullptr;
    // `current`, declared above, points at the string that a following quoted line extends; null
    // means such lines are skipped.
    bool haveId = false, emptyForm = false;
    // Takes what lies between the first and the last quote, so it serves both keyword lines and
    // bare continuation lines; the line must hold a quoted part. An escaped n or t becomes a
    // newline or tab, and any other escaped character stands for itself.
    auto unquote = [](const std::string& s) {
        std::string out;
        const size_t a = s.find('"'), b = s.rfind('"');
        for (size_t i = a + 1; i < b; ++i) {
            if (s[i] == '\\' && i + 1 < b) {
                const char n = s[++i];
                out.push_back(n == 'n' ? '\n' : n == 't' ? '\t' : n);
            } else {
                out.push_back(s[i]);
            }
        }
        return out;
    };
    // Judges a plural form after the first once it is complete. This has to wait for the next
    // keyword, since a form may open with "" and carry its text on continuation lines.
    auto endForm = [&] {
        if (current == &form && form.empty()) emptyForm = true;
        form.clear();
    };
    // Stores the entry read so far and resets the state. endForm comes first because the last form
    // may still turn the entry empty. The header entry has an empty id and is left out.
    auto flush = [&] {
        endForm();
        // With a filled msgstr[0] but an empty msgstr[1] the value becomes empty, so the entry
        // counts as untranslated.
        if (haveId && !id.empty()) entries[id] = emptyForm ? std::string() : str;
        id.clear();
        str.clear();
        haveId = false;
        emptyForm = false;
    };
    while (std::getline(in, line)) {
        if (line.rfind("msgid ", 0) == 0) {
            flush();
            haveId = true;
            id = unquote(line);
            current = &id;
        } else if (line.rfind("msgid_plural ", 0) == 0) {
            // The plural key is not kept, and null makes its continuation lines be ignored as
            // well.
            current = nullptr;
        } else if (line.rfind("msgstr ", 0) == 0 || line.rfind("msgstr[0] ", 0) == 0) {
            // The first plural form is treated like a plain translation. Its branch has to stand
            // before the general "msgstr[" one, which would match it too.
            str = unquote(line);
            current = &str;
        } else if (line.rfind("msgstr[", 0) == 0) {
            // Judges the previous form before it is overwritten. At msgstr[1] `current` still
            // points at `str`, so nothing is marked yet.
            endForm();
            form = unquote(line);
            current = &form;
        } else if (!line.empty() && line[0] == '"' && current) {
            *current += unquote(line);
        }
    }
    // An entry is stored when the next msgid arrives; the last one has none after it.
    flush();
    return entries;
}

TEST(CatalogueTest, EnglishTranslatesEveryTextAndTurkishIsTheSource) {
    const auto source = ReadPo(KOLVAR_MESSAGES_POT);
    // With an empty template the first loop would pass without checking anything. The .po files
    // need no such check, since an empty one fails for each source text.
    ASSERT_FALSE(source.empty());
    const auto english = ReadPo(std::filesystem::path(KOLVAR_SOURCE_LANGUAGES) / "English.po");
    const auto turkish = ReadPo(std::filesystem::path(KOLVAR_SOURCE_LANGUAGES) / "Turkish.po");
    // The language's own suffix is a key, not a Turkish text: each catalogue gives its own.
    const std::set<std::string> alwaysKept = {"LanguageSuffix"};
    // English needs a non-empty text for each key, whereas Turkish needs an entry equal to the key
    // itself.
    for (const auto& [id, unused] : source) {
        auto it = english.find(id);
        EXPECT_TRUE(it != english.end() && !it->second.empty()) << "untranslated: " << id;
        auto tr = turkish.find(id);
        EXPECT_TRUE(tr != turkish.end() && (tr->second == id || alwaysKept.count(id)))
            << "Turkish catalogue differs from the source: " << id;
    }
    // A translation that drops or invents a placeholder shows a raw "{1}" or loses the value.
    auto placeholders = [](const std::string& text) {
        static const std::regex re(R"(\{[0-9]+\})");
        // A multiset compares how often each placeholder occurs but not where: a translation may
        // put {1} before {0}, yet may not use {0} twice when the key has it once.
        std::multiset<std::string> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re);
             it != std::sregex_iterator(); ++it)
            found.insert(it->str());
        return found;
    };
    // The opposite direction: an entry whose key is no longer in the template is reported. For
    // plural entries only the first form is compared with the singular key.
    for (const auto& [id, text] : english) {
        EXPECT_TRUE(source.count(id) || alwaysKept.count(id)) << "stale English entry: " << id;
        EXPECT_EQ(placeholders(text), placeholders(id)) << "placeholders differ: " << id;
    }
    // Placeholders need no comparison here, because the first loop already requires Turkish texts
    // to equal their keys.
    for (const auto& [id, unused] : turkish)
        EXPECT_TRUE(source.count(id) || alwaysKept.count(id)) << "stale Turkish entry: " << id;
    // The set above only permits this key; these two checks demand it in both catalogues, whether
    // or not the template lists it.
    EXPECT_EQ(english.count("LanguageSuffix"), 1u);
    EXPECT_EQ(turkish.count("LanguageSuffix"), 1u);
}

}  // namespace
}  // namespace kolvar::framework::testing
