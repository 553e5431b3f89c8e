/*
 * Each line written passes through Redact, which masks registered secret values and then the
 * values of secret-looking keys, before a sink or the console gets it. Redact walks the text key
 * by key: IsSecretKey judges the key, and the two value-end helpers tell how much to replace.
 * Sinks and the console switch share one mutex, the secret values have another, and the minimum
 * level is atomic. LogCapture is a sink with its own store of lines, registered for as long as the
 * object lives.
 */
#include "platform/base/Log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>

namespace kolvar::base {
namespace {

// The mutex guards the other three fields.
struct LogState {
    std::mutex mutex;
    std::map<int, Log::Sink> sinks;
    int nextId = 1;
    bool console = true;
};

// A function-local static is built on first use, so logging already works from the initialisers of
// other static objects.
LogState& State() {
    static LogState state;
    return state;
}

// An unset or unknown value means Info. The comparison is case-sensitive, so "DEBUG" gives Info as
// well.
LogLevel LevelFromEnvironment() {
    const char* value = std::getenv("KOLVAR_LOG_LEVEL");
    if (!value) return LogLevel::Info;
    std::string v(value);
    if (v == "debug") return LogLevel::Debug;
    if (v == "warning") return LogLevel::Warning;
    if (v == "error") return LogLevel::Error;
    return LogLevel::Info;
}

// The environment is read once, on first use; after that the level changes only through
// SetMinimumLevel.
std::atomic<int>& MinimumLevelValue() {
    static std::atomic<int> level{static_cast<int>(LevelFromEnvironment())};
    return level;
}

// Words that make a key secret wherever they stand in it ("password_confirm", "tokenValue",
// "pin_code"), or when the key ends with them ("fbtoken", "userpassword").
constexpr std::array<std::string_view, 16> kSecretWords = {
    "password",   "passwd",      "pwd",           "passphrase", "token",       "receipt",
    "pin",        "secret",      "signature",     "hash",       "captchacode", "authcode",
    "credential", "credentials", "authorization", "cookie"};
// Keys whose whole value is a secret record (the member's stored credentials).
constexpr std::array<std::string_view, 2> kSecretKeys = {"login_tarvelin", "login_tarvelin_custom"};
// Values this short would mask ordinary numbers and words everywhere.
constexpr size_t kMinSecretValueLength = 4;
constexpr size_t kMaxSecretValues = 64;

// The cast is needed because isalnum is undefined for negative values, which the bytes of
// non-ASCII UTF-8 text are where char is signed.
bool IsKeyChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}
bool IsQuote(char c) {
    return c == '"' || c == '\'';
}

// Compares without allocating: every key-like word of every line passes through here.
bool EqualsLower(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    // Only text is lowered here, so lowerWord must already be in lower case.
    for (size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != lowerWord[i]) return false;
    return true;
}

bool EndsWithLower(std::string_view text, std::string_view lowerWord) {
    return text.size() >= lowerWord.size() &&
           EqualsLower(text.substr(text.size() - lowerWord.size()), lowerWord);
}

bool IsSecretWord(std::string_view word) {
    return std::any_of(kSecretWords.begin(), kSecretWords.end(),
                       [&](std::string_view secret) { return EqualsLower(word, secret); });
}

// Splits at '_' and '-', at lower-to-upper and letter-to-digit changes, and before the last
// capital of a run of capitals followed by a lower-case letter ("PINCode" is PIN, Code).
bool HasSecretWord(std::string_view key) {
    // 0 is a digit, 1 upper case, 2 lower case and 3 anything else, '_' and '-' included.
    auto kind = [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return std::isdigit(u) ? 0 : std::isupper(u) ? 1 : std::islower(u) ? 2 : 3;
    };
    size_t start = 0;
    // i runs one past the last character so that the final word is cut and tested too.
    for (size_t i = 1; i <= key.size(); ++i) {
        bool cut = i == key.size();
        if (!cut) {
            int ka = kind(key[i - 1]);
            int kb = kind(key[i]);
            // In "tokenValue" the cut falls at 5, between the lower-case n and the capital V,
            // which yields "token". In "PINCode" it falls at 3, because C follows a capital and a
            // lower-case o comes after it.
            cut = ka == 3 || kb == 3 || (ka == 2 && kb == 1) || ((ka == 0) != (kb == 0)) ||
                  (ka == 1 && kb == 1 && i + 1 < key.size() && kind(key[i + 1]) == 2);
        }
        if (!cut) continue;
        std::string_view word = key.substr(start, i - start);
        // A separator is cut off on both sides and so forms a word of its own, which the kind test
        // passes over.
        if (kind(word.front()) != 3 && IsSecretWord(word)) return true;
        start = i;
    }
    return false;
}

// Three tests from narrow to wide: the whole key, its ending, then its single words.
// "userpassword" is caught by its ending, while "pin_code" is found only by splitting it into
// words.
bool IsSecretKey(std::string_view key) {
    for (auto exact : kSecretKeys)
        if (EqualsLower(key, exact)) return true;
    for (auto word : kSecretWords)
        if (EndsWithLower(key, word)) return true;
    return HasSecretWord(key);
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsLower(text.substr(0, prefix.size()), prefix);
}

// End of an unquoted value starting at j: a bracketed record runs to its matching bracket (quoted
// parts skipped), anything else to the next delimiter; an authorization scheme takes its
// credentials along ("Bearer abc").
size_t UnquotedValueEnd(std::string_view text, size_t j) {
    if (j < text.size() && (text[j] == '{' || text[j] == '[')) {
        // Depth counts both bracket kinds together. For {"a":[1]} it goes 1, 2, 1, 0 and the
        // result is 9, just past the last brace.
        int depth = 0;
        char quote = 0;
        for (size_t k = j; k < text.size(); ++k) {
            char c = text[k];
            if (quote) {
                // The character after a backslash is skipped, so an escaped quote does not end the
                // quoted part and brackets inside it stay uncounted.
                if (c == '\\')
                    ++k;
                else if (c == quote)
                    quote = 0;
            } else if (c == '"') {
                quote = c;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return k + 1;
            }
        }
        // A record that is not closed, as in a truncated line, counts as value up to the end of
        // the text.
        return text.size();
    }
    auto end = [&](size_t k) {
        while (k < text.size() && text[k] != ' ' && text[k] != ',' && text[k] != '&' &&
               text[k] != ';' && text[k] != '}' && text[k] != ')' && text[k] != '\n' &&
               text[k] != '\r' && text[k] != '\t')
            ++k;
        return k;
    };
    size_t k = end(j);
    std::string_view word = text.substr(j, k - j);
    // In "Bearer abc, x" the first word ends at 6; the second search starts at 7 and stops at the
    // comma at 10, so scheme and credentials are masked as one value.
    for (std::string_view scheme : {"bearer", "basic", "digest"})
        if (word.size() == scheme.size() && StartsWithIgnoreCase(word, scheme) &&
            k + 1 < text.size() && text[k] == ' ')
            return end(k + 1);
    return k;
}

// End of a quoted value whose opening quote is just before j; escaped quotes stay inside. When
// the quote itself was escaped (a document inside a string), the value ends at the escaped quote.
size_t QuotedValueEnd(std::string_view text, size_t j, char quote, bool escapedQuote) {
    if (escapedQuote) {
        // The index returned is that of the backslash, so Redact leaves the escaped closing quote
        // in the output.
        for (size_t k = j; k + 1 < text.size(); ++k)
            if (text[k] == '\\' && text[k + 1] == quote) return k;
        return text.size();
    }
    for (size_t k = j; k < text.size(); ++k) {
        if (text[k] == '\\')
            ++k;
        else if (text[k] == quote)
            return k;
    }
    return text.size();
}

// Values masked wherever they occur, whatever key stands before them. AddSecretValue keeps them
// sorted, longest first.
struct SecretValues {
    std::mutex mutex;
    std::deque<std::string> values;
};

SecretValues& Secrets() {
    static SecretValues secrets;
    return secrets;
}

std::string MaskSecretValues(std::string_view text) {
    std::string out(text);
    SecretValues& secrets = Secrets();
    std::lock_guard<std::mutex> lock(secrets.mutex);
    for (const auto& value : secrets.values) {
        // Moving on by 3 steps over the mask just inserted. AddSecretValue stores nothing shorter
        // than four characters, so find never gets an empty value, which would match everywhere.
        for (size_t at = out.find(value); at != std::string::npos; at = out.find(value, at + 3))
            out.replace(at, value.size(), "***");
    }
    return out;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

// Registered values are masked first, then keys are examined in the result. In "token=abc&x=1" the
// key ends at 5, the value runs from 6 to the '&' at 9, and the output is "token=***&x=1".
std::string Log::Redact(std::string_view input) {
    const std::string masked = MaskSecretValues(input);
    std::string_view text = masked;
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        // Other characters are copied singly, and a key is taken only from its first character,
        // not from the middle of a word.
        if (!IsKeyChar(text[i]) || (i > 0 && IsKeyChar(text[i - 1]))) {
            out.push_back(text[i++]);
            continue;
        }
        size_t keyEnd = i;
        while (keyEnd < text.size() && IsKeyChar(text[keyEnd])) ++keyEnd;
        std::string_view key = text.substr(i, keyEnd - i);
        out.append(key);
        i = keyEnd;
        // The key is already copied and i stands behind it, so whatever follows an ordinary key is
        // scanned for keys in its turn.
        if (!IsSecretKey(key)) continue;
        // Separator: optional closing quote (maybe escaped), blanks, '=' or ':', blanks, optional
        // opening quote (maybe escaped).
        size_t j = i;
        if (j + 1 < text.size() && text[j] == '\\' && IsQuote(text[j + 1]))
            j += 2;
        else if (j < text.size() && IsQuote(text[j]))
            ++j;
        while (j < text.size() && text[j] == ' ') ++j;
        // With no '=' or ':' the word is plain prose, as in "token expired". Only j has moved, so
        // the quotes and blanks it passed are still copied by the next rounds.
        if (j >= text.size() || (text[j] != '=' && text[j] != ':')) continue;
        ++j;
        while (j < text.size() && text[j] == ' ') ++j;
        char quote = 0;
        bool escapedQuote = false;
        if (j + 1 < text.size() && text[j] == '\\' && IsQuote(text[j + 1])) {
            quote = text[j + 1];
            escapedQuote = true;
            j += 2;
        } else if (j < text.size() && IsQuote(text[j])) {
            quote = text[j++];
        }
        size_t valueEnd =
            quote ? QuotedValueEnd(text, j, quote, escapedQuote) : UnquotedValueEnd(text, j);
        out.append(text.substr(i, j - i));
        // An empty value gets no mask: pin="" comes out unchanged, which shows in the log that
        // nothing was set.
        if (valueEnd > j) out.append("***");
        // Scanning resumes at the end of the value, so its closing quote or delimiter is copied
        // and later keys on the line are still examined.
        i = valueEnd;
    }
    return out;
}

void Log::AddSecretValue(std::string_view value) {
    if (value.size() < kMinSecretValueLength) return;
    SecretValues& secrets = Secrets();
    std::lock_guard<std::mutex> lock(secrets.mutex);
    // A value is held once however often it is added, so a single ForgetSecretValue removes it.
    if (std::find(secrets.values.begin(), secrets.values.end(), value) != secrets.values.end())
        return;
    if (secrets.values.size() >= kMaxSecretValues) secrets.values.pop_front();
    secrets.values.emplace_back(value);
    // Longer first, so that a secret containing another is masked whole.
    std::stable_sort(
        secrets.values.begin(), secrets.values.end(),
        [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

// Removes an exact match only; an unknown value changes nothing.
void Log::ForgetSecretValue(std::string_view value) {
    SecretValues& secrets = Secrets();
    std::lock_guard<std::mutex> lock(secrets.mutex);
    auto it = std::find(secrets.values.begin(), secrets.values.end(), value);
    if (it != secrets.values.end()) secrets.values.erase(it);
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    // Redacting takes the lock on the secret values, and doing it here means that lock is released
    // before the state lock is taken.
    LogLine line{level, Redact(text)};
    std::lock_guard<std::mutex> lock(state.mutex);
    // Sinks get lines of every level; the minimum level limits the console alone. They run with
    // the mutex held, so a sink must not call Write, AddSink or RemoveSink: std::mutex is not
    // recursive and the thread would block on itself.
    for (auto& [id, sink] : state.sinks) sink(line);
    if (state.console && static_cast<int>(level) >= MinimumLevelValue().load()) {
        std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.text.c_str());
    }
}

void Log::SetMinimumLevel(LogLevel level) {
    MinimumLevelValue() = static_cast<int>(level);
}
LogLevel Log::MinimumLevel() {
    return static_cast<LogLevel>(MinimumLevelValue().load());
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().console = enabled;
}

int Log::AddSink(Sink sink) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Ids count up and are not handed out again, so an old id cannot remove someone else's sink.
    // The map is ordered by id, so sinks run in the order they were added.
    int id = State().nextId++;
    State().sinks.emplace(id, std::move(sink));
    return id;
}

// Write calls sinks under this same mutex, so once this returns the sink is neither running nor
// able to start. An unknown id is ignored.
void Log::RemoveSink(int id) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().sinks.erase(id);
}

LogCapture::LogCapture(bool silenceConsole) {
    sink_ = Log::AddSink([this](const LogLine& line) {
        // Write holds the state mutex at this point, so the order is state mutex first, then
        // mutex_. The query methods take mutex_ alone; code that held it while logging would
        // reverse the order and could deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
    });
    if (silenceConsole) {
        std::lock_guard<std::mutex> lock(State().mutex);
        // If the console was already off, this stores false and the destructor leaves it off, so
        // an inner capture does not switch it back on under an outer one.
        restoreConsole_ = State().console;
        State().console = false;
    }
}

LogCapture::~LogCapture() {
    // The sink goes first because it points at this object; after this call no Write can reach the
    // members about to be destroyed.
    Log::RemoveSink(sink_);
    if (restoreConsole_) Log::SetConsoleEnabled(true);
}

// Hands out a copy, so the caller can walk it while other threads go on logging.
std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
}

// The stored text is already redacted, so searching for a masked secret finds nothing; the match
// is case-sensitive.
bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    });
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(),
                                             [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
}

}  // namespace kolvar::base
