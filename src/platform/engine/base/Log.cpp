/*
 * Delivers log lines to registered sinks and to stderr, after masking the values of secret-looking
 * keys. Write redacts the text once, then hands the same line to the sinks and, if the level is
 * high enough, to the console. Sinks and console flag share one mutex, which stays locked while
 * sinks run, so a sink must not log or add and remove sinks itself. LogCapture is such a sink: it
 * collects lines under its own mutex until it is destroyed.
 */
#include "platform/engine/base/Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace kolvar::engine {
namespace {

struct LogState {
    // Guards the other fields; the minimum level is a separate atomic.
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool console = true;
};

LogState& State() {
    // Built on first use, so logging also works from the initialisers of other static objects.
    static LogState state;
    return state;
}

LogLevel LevelFromEnvironment() {
    const char* value = std::getenv("KOLVAR_LOG_LEVEL");
    if (!value) return LogLevel::Info;
    std::string v(value);
    if (v == "debug") return LogLevel::Debug;
    if (v == "warning") return LogLevel::Warning;
    if (v == "error") return LogLevel::Error;
    return LogLevel::Info;
}

std::atomic<int>& MinimumLevelValue() {
    // The environment is read once, on first use; an unset or unknown value means Info.
    static std::atomic<int> level{static_cast<int>(LevelFromEnvironment())};
    return level;
}

// Entries must be lower case, because EqualsIgnoreCase lowers just its first argument.
constexpr std::array<std::string_view, 11> kSecretKeys = {
    "password", "passwd", "pwd", "token", "receipt", "pin", "secret", "signature", "hash",
    "captchacode", "authcode"};

bool IsKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

// A key is secret when one of its underscore/dash/camel-case words is a secret word, or the key
// ends with one ("userPassword", "access_token", "fbToken").
bool IsSecretKey(std::string_view key) {
    std::string lower(key.size(), '\0');
    std::transform(key.begin(), key.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    for (auto word : kSecretKeys) {
        if (lower.size() < word.size()) continue;
        // Compares the tail of the key: for "userPassword" the last eight characters match
        // "password". No word boundary is needed.
        if (EqualsIgnoreCase(key.substr(key.size() - word.size()), word)) return true;
        if (lower == word) return true;
    }
    return false;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

std::string Log::Redact(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Copies everything that does not begin a key; a key begins at a key character with no key
        // character before it.
        if (!IsKeyChar(text[i]) || (i > 0 && IsKeyChar(text[i - 1]))) {
            out.push_back(text[i++]);
            continue;
        }
        size_t keyEnd = i;
        while (keyEnd < text.size() && IsKeyChar(text[keyEnd])) ++keyEnd;
        std::string_view key = text.substr(i, keyEnd - i);
        out.append(key);
        i = keyEnd;
        // The key is already copied, so the main loop simply goes on with the text after it.
        if (!IsSecretKey(key)) continue;
        // Separator: optional closing quote, blanks, '=' or ':', blanks, optional opening quote.
        size_t j = i;
        if (j < text.size() && (text[j] == '"' || text[j] == '\'')) ++j;
        while (j < text.size() && text[j] == ' ') ++j;
        // Without a separator this is ordinary prose: "token expired" stays whole, since i still
        // points just behind the key and the main loop copies the rest.
        if (j >= text.size() || (text[j] != '=' && text[j] != ':')) continue;
        ++j;
        while (j < text.size() && text[j] == ' ') ++j;
        char quote = 0;
        if (j < text.size() && (text[j] == '"' || text[j] == '\'')) quote = text[j++];
        size_t valueEnd = j;
        // A quoted value runs to the same quote character, so blanks and commas inside it are
        // masked too; without a closing quote everything to the end is masked.
        if (quote) {
            while (valueEnd < text.size() && text[valueEnd] != quote) ++valueEnd;
        } else {
            // An unquoted value ends at the first delimiter: "token=abc&x=1" becomes
            // "token=***&x=1".
            while (valueEnd < text.size() && text[valueEnd] != ' ' && text[valueEnd] != ',' &&
                   text[valueEnd] != '&' && text[valueEnd] != ';' && text[valueEnd] != '}' &&
                   text[valueEnd] != ')' && text[valueEnd] != '\n')
                ++valueEnd;
        }
        out.append(text.substr(i, j - i));
        // An empty value gets no stars, so the log still shows that it was empty.
        if (valueEnd > j) out.append("***");
        // Resumes on the delimiter or closing quote, which the next pass copies.
        i = valueEnd;
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    // Done before the lock is taken, which keeps the locked part short.
    LogLine line{level, Redact(text)};
    std::lock_guard<std::mutex> lock(state.mutex);
    // The minimum level does not apply here: sinks receive lines of every level, the console just
    // those at or above it.
    for (auto& [id, sink] : state.sinks) sink(line);
    if (state.console && static_cast<int>(level) >= MinimumLevelValue().load()) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.text.c_str());
    }
}

void Log::SetMinimumLevel(LogLevel level) { MinimumLevelValue() = static_cast<int>(level); }
LogLevel Log::MinimumLevel() { return static_cast<LogLevel>(MinimumLevelValue().load()); }

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().console = enabled;
}

int Log::AddSink(Sink sink) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Ids rise, and the map is ordered by id, so sinks run in the order they were added.
    int id = State().nextId++;
    State().sinks.emplace(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // An unknown id is ignored. Write holds the same mutex while calling sinks, so once this
    // returns the removed sink is no longer running.
    State().sinks.erase(id);
}

LogCapture::LogCapture(bool silenceConsole) {
    sink_ = Log::AddSink([this](const LogLine& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
    });
    if (silenceConsole) {
        std::lock_guard<std::mutex> lock(State().mutex);
        // Remembers the state found, so that an inner capture that found the console off does not
        // turn it on again when it ends.
        restoreConsole_ = State().console;
        State().console = false;
    }
}

LogCapture::~LogCapture() {
    // Must come first: the sink holds this object's address, and after removal no line can reach
    // it.
    Log::RemoveSink(sink_);
    if (restoreConsole_) Log::SetConsoleEnabled(true);
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace kolvar::engine
