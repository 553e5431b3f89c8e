/*
 * Supplies the facts about the device: a lasting random identifier, the system language, the
 * screen size and the full-screen state. The constructor settles the first two once, from the data
 * folder and the environment, and the getters then return the stored values. One language table
 * serves both the lookup by locale code and the lookup by enum value. Screen size and full-screen
 * state change later through setters, and a real full-screen change is passed on to a registered
 * callback.
 */
#include "platform/engine/services/DeviceFacts.h"

#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <utility>

#include "platform/base/Log.h"

namespace kolvar::engine {
namespace {

struct LanguageEntry {
    SystemLanguage language;
    const char* name;
    const char* code;  // ISO 639-1
};

constexpr std::array<LanguageEntry, 16> kLanguages = {{
    {SystemLanguage::Unknown, "Unknown", ""},
    {SystemLanguage::Arabic, "Arabic", "ar"},
    {SystemLanguage::Chinese, "Chinese", "zh"},
    {SystemLanguage::Dutch, "Dutch", "nl"},
    {SystemLanguage::English, "English", "en"},
    {SystemLanguage::French, "French", "fr"},
    {SystemLanguage::German, "German", "de"},
    {SystemLanguage::Greek, "Greek", "el"},
    {SystemLanguage::Italian, "Italian", "it"},
    {SystemLanguage::Japanese, "Japanese", "ja"},
    {SystemLanguage::Korean, "Korean", "ko"},
    {SystemLanguage::Polish, "Polish", "pl"},
    {SystemLanguage::Portuguese, "Portuguese", "pt"},
    {SystemLanguage::Russian, "Russian", "ru"},
    {SystemLanguage::Spanish, "Spanish", "es"},
    {SystemLanguage::Turkish, "Turkish", "tr"},
}};

// Accepts exactly what NewDeviceId makes; upper-case hex digits fail, so a file holding them is
// replaced.
bool IsDeviceId(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

std::string NewDeviceId() {
    // sodium_init returns 1 when it has already run, so only a negative result is a failure.
    if (sodium_init() < 0) return {};
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // 16 bytes give 32 hex digits, plus one place for the terminating zero.
    char hex[33];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

}  // namespace

const char* SystemLanguageName(SystemLanguage language) {
    for (const auto& entry : kLanguages)
        if (entry.language == language) return entry.name;
    return "Unknown";
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
    // Cuts at the first separator: "tr_TR.UTF-8" ends at 2 and leaves "tr". Without one, as in
    // "en", the end is npos and substr keeps the whole text.
    size_t end = locale.find_first_of("_.@-");
    std::string code(locale.substr(0, end));
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (code.empty()) return SystemLanguage::Unknown;
    for (const auto& entry : kLanguages)
        if (code == entry.code) return entry.language;
    return SystemLanguage::Unknown;
}

SystemLanguage LanguageFromEnvironment(const EnvironmentLookup& env) {
    // The first variable present decides, even if it maps to Unknown: LC_ALL=C hides LANG=tr_TR.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (auto value = env(name)) return LanguageFromLocale(*value);
    return SystemLanguage::Unknown;
}

std::string LoadOrCreateDeviceIdentifier(const std::filesystem::path& dataFolder) {
    std::filesystem::path file = dataFolder / DeviceFacts::kDeviceIdFileName;
    {
        std::ifstream in(file, std::ios::binary);
        std::string text;
        if (in) {
            text.assign(std::istreambuf_iterator<char>(in), {});
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
            if (IsDeviceId(text)) return text;
            base::Log::Warning("Device identifier: ", file.string(),
                               " holds no identifier; making a new one");
        }
    }
    std::string id = NewDeviceId();
    // The identifier is written beside the real file and renamed over it, so an interrupted write
    // leaves no half-filled device-id. A leftover temporary file is removed first, because O_EXCL
    // refuses an existing name.
    std::filesystem::path temp = file.string() + ".new";
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Flushed before the rename, so that the final name does not come to stand for contents still
    // unwritten.
    bool ok = fd >= 0 && ::write(fd, id.data(), id.size()) == static_cast<ssize_t>(id.size()) &&
              ::fsync(fd) == 0;
    // Closes after a failed write too, and a failed close also counts as a failure.
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        base::Log::Error("Device identifier: cannot store it in ", dataFolder.string(),
                         "; it holds for this run only");
    }
    return id;
}

// dataFolder_ is declared before deviceId_ and so is initialised first; the identifier is loaded
// from the member because the parameter has been moved from.
DeviceFacts::DeviceFacts(std::filesystem::path dataFolder, const EnvironmentLookup& env)
    : dataFolder_(std::move(dataFolder)),
      deviceId_(LoadOrCreateDeviceIdentifier(dataFolder_)),
      language_(LanguageFromEnvironment(env)) {}

void DeviceFacts::SetScreenSize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

void DeviceFacts::SetFullScreen(bool fullScreen) {
    if (fullScreen_ == fullScreen) return;
    // Stored before the callback runs, so IsFullScreen is already current inside it and a nested
    // call with the same value returns at once.
    fullScreen_ = fullScreen;
    if (applyFullScreen_) applyFullScreen_(fullScreen);
}

}  // namespace kolvar::engine
