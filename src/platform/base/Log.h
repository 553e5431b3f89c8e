#pragma once
// Logging with levels. Thread-safe. Every line passes through Log::Redact, the one place that
// keeps passwords, tokens, receipts and pins out of the logs. Tests capture lines with LogCapture.

#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace kolvar::base {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;  // already redacted
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    template <typename... Args>
    static void Debug(const Args&... args) {
        Write(LogLevel::Debug, Join(args...));
    }
    template <typename... Args>
    static void Info(const Args&... args) {
        Write(LogLevel::Info, Join(args...));
    }
    template <typename... Args>
    static void Warning(const Args&... args) {
        Write(LogLevel::Warning, Join(args...));
    }
    template <typename... Args>
    static void Error(const Args&... args) {
        Write(LogLevel::Error, Join(args...));
    }

    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are dropped (default Info; KOLVAR_LOG_LEVEL=debug|info|warning|error).
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // Standard error output on or off (tests turn it off while capturing).
    static void SetConsoleEnabled(bool enabled);

    // Adds a sink; returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // Masks the values of secret fields: key=value, key: value and "key":"value" forms (also
    // escaped inside a string, and whole {...} records) for keys naming a password, token,
    // receipt, pin, secret, signature, hash, credential, authorization or cookie; and every
    // occurrence of a registered secret value.
    static std::string Redact(std::string_view text);

    // Registers a secret that may appear without a telling key (a token used as a user name):
    // every line masks it from now on. Values shorter than 4 characters are ignored; the oldest
    // of more than 64 is dropped.
    static void AddSecretValue(std::string_view value);
    static void ForgetSecretValue(std::string_view value);

private:
    template <typename... Args>
    static std::string Join(const Args&... args) {
        if constexpr (sizeof...(Args) == 1 &&
                      (std::is_convertible_v<Args, std::string_view> && ...)) {
            return std::string(std::string_view(args...));
        } else {
            std::ostringstream out;
            (out << ... << args);
            return out.str();
        }
    }
};

// Collects every line written while it lives (all levels, whatever the minimum level).
class LogCapture {
public:
    explicit LogCapture(bool silenceConsole = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
    int sink_ = 0;
    bool restoreConsole_ = false;
};

}  // namespace kolvar::base
