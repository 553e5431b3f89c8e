/*
 * Answers reads from an in-memory map of typed values and mirrors changes to an SQLite table.
 * Opening loads the table into values_; a setter or deletion then updates values_ at once and
 * records the change in pending_, which Write() replays inside one transaction. dirty_ asks the
 * frame loop for a write, while pending_ and clearPending_ hold what is still owed to the disk, so
 * a failed write keeps its changes even though dirty_ is already false. A null db_ means memory
 * only, either by choice (file_ is empty) or because opening failed.
 */
#include "platform/engine/services/PreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "platform/base/Log.h"

namespace kolvar::engine {
namespace {

// Type tags as stored in the "type" column.
enum : int { kString = 0, kInt = 1, kFloat = 2 };

// The value column has no declared type, so SQLite stores what was bound without converting it:
// the string "12" stays text and still matches its type tag on load.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL,"
    " value)";

// Prepared statement that finalises itself.
class Statement {
public:
    // A failed prepare leaves stmt_ null, which callers test through operator bool; finalising
    // null does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

bool Exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Takes the length from SQLite instead of looking for a terminator, so text with embedded NULs
// survives. NULL gives an empty string.
std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    if (!text) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column)));
}

// Extended codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff is 11, SQLITE_CORRUPT.
bool IsCorruption(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Moves <file><suffix> to <file>.unreadable-<stamp><suffix> when it exists.
void MoveAside(const std::filesystem::path& file, const std::string& stamp, const char* suffix) {
    std::error_code ec;
    std::filesystem::path from = file.string() + suffix;
    if (!std::filesystem::exists(from, ec)) return;
    std::filesystem::path to = file.string() + ".unreadable-" + stamp + suffix;
    std::filesystem::rename(from, to, ec);
    if (ec) base::Log::Error("Preferences: cannot move ", from.string(), " aside: ", ec.message());
}

// Seconds since the epoch, with a counter when that name is taken: a second file moved in second
// 1000 gets "1000-2", the next "1000-3". The stamp is chosen once so that the database and its
// side files keep matching names.
std::string UniqueStamp(const std::filesystem::path& file) {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    std::string stamp = std::to_string(seconds);
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(file.string() + ".unreadable-" + stamp, ec); ++n)
        stamp = std::to_string(seconds) + "-" + std::to_string(n);
    return stamp;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const std::filesystem::path& dataFolder) {
    Open(dataFolder / kFileName);
}

PreferenceStore::~PreferenceStore() {
    // Tests pending_ and clearPending_ as well as dirty_, because a failed write clears dirty_ but
    // leaves its changes there; this is their last chance to reach the disk.
    if (db_ && (dirty_ || !pending_.empty() || clearPending_)) Write();
    Close();
}

void PreferenceStore::Open(const std::filesystem::path& file) {
    file_ = file;
    // Create the file private to the user before SQLite creates it with its default mode.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Closed before SQLite opens the file: closing another descriptor of the same file later would
    // drop the POSIX locks SQLite holds. A failed open is not reported here, since TryLoad meets
    // the same file next.
    if (fd >= 0) ::close(fd);

    std::string error;
    bool corrupt = false;
    if (TryLoad(error, corrupt)) return;
    // SQLite can hand back a connection even when opening fails, so it is released here, before
    // the file is renamed. Rows read before the failure are dropped too, so a half-loaded store is
    // not used.
    Close();
    values_.clear();
    if (!corrupt) {
        // Locked, unreachable or read-only: never throw away a store that may be fine.
        base::Log::Error("Preferences: cannot open ", file.string(), " (", error,
                         "); changes are kept in memory for this run only");
        return;
    }
    std::string stamp = UniqueStamp(file);
    base::Log::Error("Preferences: ", file.string(), " is unreadable (", error,
                     "); moved aside as ", file.filename().string(), ".unreadable-", stamp,
                     ", starting empty");
    MoveAside(file, stamp, "");
    // The write-ahead log and its index belong to the old database. Left behind, they would sit
    // beside the new file under the names SQLite looks for.
    MoveAside(file, stamp, "-wal");
    MoveAside(file, stamp, "-shm");
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    if (!TryLoad(error, corrupt)) {
        Close();
        values_.clear();
        base::Log::Error("Preferences: cannot start a new store at ", file.string(), " (", error,
                         "); changes are kept in memory for this run only");
    }
}

bool PreferenceStore::TryLoad(std::string& error, bool& corrupt) {
    corrupt = false;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
    // Reads the error from the connection at once, before statements are finalised or the
    // connection is closed. Without a connection only rc describes the failure.
    auto fail = [&](const char* what) {
        int code = db_ ? sqlite3_extended_errcode(db_) : rc;
        error = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        corrupt = IsCorruption(code);
        return false;
    };
    if (rc != SQLITE_OK) return fail("open");
    // Waits up to two seconds for another connection's lock before a statement fails as busy; a
    // lock that outlasts this is not corruption, so Open leaves the file in place.
    sqlite3_busy_timeout(db_, 2000);
    // Every commit reaches the disk before Save returns; WAL keeps commits atomic when the
    // process dies half-way.
    if (!Exec(db_, "PRAGMA journal_mode=WAL")) return fail("journal");
    if (!Exec(db_, "PRAGMA synchronous=FULL")) return fail("synchronous");
    {
        Statement check(db_, "PRAGMA quick_check");
        if (!check) return fail("check");
        int step = sqlite3_step(check.get());
        if (step != SQLITE_ROW) return fail("check");
        // A sound database gives the single row "ok"; otherwise the rows describe the problems.
        // The step itself succeeds either way, so the text has to be compared.
        const unsigned char* verdict = sqlite3_column_text(check.get(), 0);
        if (!verdict || std::strcmp(reinterpret_cast<const char*>(verdict), "ok") != 0) {
            error = "integrity check failed";
            corrupt = true;
            return false;
        }
    }
    if (!Exec(db_, kSchema)) return fail("schema");
    Statement select(db_, "SELECT key, type, value FROM preferences");
    if (!select) {
        // A table of another shape: not a store of ours.
        fail("read");
        // Overrides what fail() decided: a missing column is reported as a general SQL error,
        // which IsCorruption does not match, and Open would then leave the file where it is.
        corrupt = true;
        return false;
    }
    int step;
    size_t skipped = 0;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        std::string key = ColumnText(s, 0);
        int type = sqlite3_column_int(s, 1);
        // The storage class is asked for before the value is read, because reading a column as
        // another type may convert it. Both this and the type tag must agree for a row to be
        // accepted.
        int storage = sqlite3_column_type(s, 2);
        if (type == kString && storage == SQLITE_TEXT) {
            values_[key] = ColumnText(s, 2);
        } else if (type == kInt && storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            // SQLite integers have 64 bits. A stored 3000000000 is skipped rather than wrapped to
            // a negative int32_t.
            if (v < INT32_MIN || v > INT32_MAX) {
                ++skipped;
                continue;
            }
            values_[key] = static_cast<int32_t>(v);
        } else if (type == kFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            values_[key] = static_cast<float>(sqlite3_column_double(s, 2));
        } else {
            // Only the memory copy lacks this entry, so reads give the default; loading does not
            // delete the row.
            ++skipped;
        }
    }
    // The loop also ends on an error, and only SQLITE_DONE proves that the whole table was read.
    if (step != SQLITE_DONE) return fail("read");
    if (skipped) base::Log::Warning("Preferences: ignored ", skipped, " malformed entries");
    return true;
}

void PreferenceStore::Close() {
    if (db_) sqlite3_close_v2(db_);
    // Null switches Save() and IsPersistent() to memory-only behaviour and makes a second Close()
    // harmless.
    db_ = nullptr;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<int32_t>(&it->second)) return *v;
    return defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (auto* v = std::get_if<float>(&it->second)) return *v;
    return defaultValue;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}
void PreferenceStore::SetInt(std::string_view key, int32_t value) {
    Set(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void PreferenceStore::Set(std::string_view key, Value value) {
    auto it = values_.find(key);
    // Setting an equal value causes no disk write. Variants compare their type first, so replacing
    // the integer 1 with the float 1.0 still counts as a change.
    if (it != values_.end() && it->second == value) return;
    values_.insert_or_assign(std::string(key), value);
    pending_.insert_or_assign(std::string(key), std::move(value));
    dirty_ = true;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // The empty optional replaces any unsaved value for the key, so setting and then deleting it
    // before a save writes just the deletion.
    pending_.insert_or_assign(std::string(key), std::nullopt);
    dirty_ = true;
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    // Changes made before the clear must not come back after it. Write() empties the table first
    // and then applies pending_, so only later changes survive.
    pending_.clear();
    clearPending_ = true;
    dirty_ = true;
}

bool PreferenceStore::Save() {
    if (!db_) {
        // Cleared so that Flush() does not come back here every frame when there is nowhere to
        // write.
        dirty_ = false;
        // A store that wanted a file and could not open one keeps nothing past this run.
        return file_.empty();
    }
    return Write();
}

void PreferenceStore::Flush() {
    if (dirty_) Save();
}

bool PreferenceStore::Write() {
    // Cleared before the outcome is known, which is what stops Flush() from retrying after a
    // failure; the next real change sets it again.
    dirty_ = false;
    if (pending_.empty() && !clearPending_) return true;
    // IMMEDIATE takes the write lock now, so a competing writer shows up here and not half-way
    // through the changes.
    bool ok = Exec(db_, "BEGIN IMMEDIATE");
    if (ok && clearPending_) ok = Exec(db_, "DELETE FROM preferences");
    if (ok) {
        Statement upsert(
            db_,
            "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
        Statement remove(db_, "DELETE FROM preferences WHERE key = ?1");
        ok = upsert && remove;
        for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
            const std::string& key = it->first;
            sqlite3_stmt* s = it->second ? upsert.get() : remove.get();
            // A statement that has been stepped must be reset before it can be bound again, and
            // both statements are reused across keys.
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            // SQLITE_STATIC makes SQLite read the string in place. That holds because pending_ is
            // not touched until the transaction is over.
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (it->second) {
                const Value& v = *it->second;
                if (auto* text = std::get_if<std::string>(&v)) {
                    sqlite3_bind_int(s, 2, kString);
                    sqlite3_bind_text(s, 3, text->data(), static_cast<int>(text->size()),
                                      SQLITE_STATIC);
                } else if (auto* number = std::get_if<int32_t>(&v)) {
                    sqlite3_bind_int(s, 2, kInt);
                    sqlite3_bind_int(s, 3, *number);
                } else {
                    sqlite3_bind_int(s, 2, kFloat);
                    sqlite3_bind_double(s, 3, static_cast<double>(std::get<float>(v)));
                }
            }
            ok = sqlite3_step(s) == SQLITE_DONE;
        }
    }
    if (ok) ok = Exec(db_, "COMMIT");
    if (!ok) {
        // Logged before the rollback, which would replace the connection's error message with its
        // own result.
        base::Log::Error("Preferences: cannot write ", file_.string(), ": ", sqlite3_errmsg(db_));
        Exec(db_, "ROLLBACK");
        // The changes stay pending for the next Save or change; no retry every frame.
        return false;
    }
    // Forgotten only after COMMIT succeeded; until then these records are the only list of what
    // the file lacks.
    pending_.clear();
    clearPending_ = false;
    return true;
}

}  // namespace kolvar::engine
