/*
 * Keeps sealed values in memory and mirrors them to one JSON file. Construction starts the crypto
 * library, loads or makes the key, and only then loads the sealed entries; without a key the store
 * stays unavailable and empty. Entries are decoded but not opened at load, so a value that cannot
 * be opened shows up at its Read. Write and Delete change the map, save all of it through a
 * temporary file, and undo the change if saving fails. Files that cannot be used are renamed, not
 * deleted.
 */
#include "platform/engine/services/CredentialStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/base/Log.h"

namespace kolvar::engine {
namespace {

// Ties the size of key_, written as a plain 32 in the header, to what the library expects.
static_assert(crypto_secretbox_KEYBYTES == 32);

// The sealed message binds the value to its key, so that boxes swapped between keys fail to open:
// 4 bytes of key length (little-endian), the key, the value.
std::vector<unsigned char> Plaintext(std::string_view key, std::string_view value) {
    // Key "ab" with value "xyz" gives 4 + 2 + 3 = 9 bytes: 2, 0, 0, 0, then "ab", then "xyz".
    std::vector<unsigned char> out(4 + key.size() + value.size());
    uint32_t n = static_cast<uint32_t>(key.size());
    for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(n >> (8 * i));
    std::memcpy(out.data() + 4, key.data(), key.size());
    // An empty value may come with a null pointer, which memcpy does not accept even for zero
    // bytes.
    if (!value.empty()) std::memcpy(out.data() + 4 + key.size(), value.data(), value.size());
    return out;
}

std::string ToBase64(const std::vector<unsigned char>& bytes) {
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // The encoded length includes the terminating zero, which must not end up in the JSON text.
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::optional<std::vector<unsigned char>> FromBase64(const std::string& text) {
    // Decoded data is shorter than its base64 text, so this size is enough. As no end pointer is
    // passed, trailing characters that are not base64 make decoding fail.
    std::vector<unsigned char> out(text.size());
    size_t length = 0;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length,
                          nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    out.resize(length);
    return out;
}

bool WriteFully(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        // write may take just part of the data, so the loop goes on from where it stopped; an
        // interrupted call is repeated.
        ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Reads a whole regular file of at most maxBytes without following a link.
std::optional<std::string> ReadSmallFile(const std::filesystem::path& file, size_t maxBytes,
                                         int& error) {
    error = 0;
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    struct stat info {};
    std::string out;
    // Type and size are checked on the open descriptor, so they belong to the very file that is
    // read, even if the name is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<size_t>(info.st_size) > maxBytes) {
        // Differs from ENOENT, which lets LoadSealed tell an unusable file from a missing one.
        error = EINVAL;
        ::close(fd);
        return std::nullopt;
    }
    out.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < out.size()) {
        ssize_t n = ::read(fd, out.data() + done, out.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Stops at an early end of file or an error; the result is then cut to the bytes that
        // arrived.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(done);
    return out;
}

// Writes a file private to the user so that a crash leaves either the old or the new content.
bool ReplaceFile(const std::filesystem::path& file, const void* data, size_t size) {
    // In the same folder as the target, because rename replaces a file in one step just within one
    // file system. A leftover of an earlier run is removed first, or O_EXCL would make the open
    // fail.
    std::filesystem::path temp = file.string() + ".new";
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete content.
    bool ok = WriteFully(fd, data, size) && ::fsync(fd) == 0;
    // close stands on the left so that it runs even when writing failed.
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable. Failure here is ignored, as the new
    // content is already in place.
    int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace

CredentialStore::CredentialStore(std::filesystem::path dataFolder)
    : folder_(std::move(dataFolder)) {
    // A positive result means that the library was already started, so just a negative one is a
    // failure.
    if (sodium_init() < 0) {
        base::Log::Error("Credential store: the crypto library failed to start");
        return;
    }
    available_ = LoadKey();
    if (available_) LoadSealed();
}

CredentialStore::~CredentialStore() {
    // Unlike a plain memset before the end of an object's life, this call is not optimised away.
    sodium_memzero(key_.data(), key_.size());
}

void CredentialStore::MoveAside(const std::filesystem::path& file, const char* why) const {
    std::error_code ec;
    // symlink_status looks at the link itself, so a link with a missing target still counts as
    // present. A missing file needs no move.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
    std::string base = file.string() + ".unusable-" + std::to_string(seconds);
    std::string target = base;
    // rename would replace an existing target, so a free name is sought: "….unusable-100", then
    // "….unusable-100-2", then "-3".
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(target, ec)); ++n)
        target = base + "-" + std::to_string(n);
    std::filesystem::rename(file, target, ec);
    if (ec)
        base::Log::Error("Credential store: cannot move ", file.filename().string(),
                         " aside: ", ec.message());
    else
        base::Log::Error("Credential store: ", file.filename().string(), " ", why,
                         "; moved aside as ", std::filesystem::path(target).filename().string());
}

// Returns true with key_ filled, from the file or newly made. A key that is missing or has the
// wrong size leads to a new one, after the sealed file is set aside. A key file that is refused or
// cannot be opened returns false and leaves both files in place, so a passing problem does not
// cost the stored values.
bool CredentialStore::LoadKey() {
    std::filesystem::path keyFile = folder_ / kKeyFileName;
    std::filesystem::path sealedFile = folder_ / kSealedFileName;
    int fd = ::open(keyFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            ::close(fd);
            base::Log::Error("Credential store: ", keyFile.string(),
                             " is not a key file of this user; refused");
            return false;
        }
        // The mask picks the rights of group and others: 0644 leaves 044 and is narrowed, 0600
        // leaves 0.
        if ((info.st_mode & 077) != 0) {
            // Others may have read it already; at least stop that now.
            base::Log::Warning("Credential store: ", keyFile.filename().string(),
                               " was open to others; made private");
            ::fchmod(fd, 0600);
        }
        ssize_t n = -1;
        // With any other size nothing is read, n stays -1 and the key is treated as unusable
        // below.
        if (info.st_size == static_cast<off_t>(key_.size())) {
            do n = ::read(fd, key_.data(), key_.size());
            while (n < 0 && errno == EINTR);
        }
        ::close(fd);
        if (n == static_cast<ssize_t>(key_.size())) return true;
        sodium_memzero(key_.data(), key_.size());
        // Wrong size: unusable. Keep it and whatever it sealed, start a new key.
        MoveAside(keyFile, "has the wrong size");
        MoveAside(sealedFile, "cannot be opened without its key");
    } else if (errno == ENOENT) {
        // Values sealed under a lost key can never open; keep them aside and start afresh.
        MoveAside(sealedFile, "has no key");
    } else {
        base::Log::Error("Credential store: cannot read ", keyFile.string(), ": ",
                         std::strerror(errno));
        return false;
    }
    crypto_secretbox_keygen(key_.data());
    fd = ::open(keyFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Synced before use, so that no value is saved under a key that a crash could still lose.
    bool ok = fd >= 0 && WriteFully(fd, key_.data(), key_.size()) && ::fsync(fd) == 0;
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    if (!ok) {
        base::Log::Error("Credential store: cannot create ", keyFile.string(), ": ",
                         std::strerror(errno));
        sodium_memzero(key_.data(), key_.size());
        ::unlink(keyFile.c_str());
        return false;
    }
    return true;
}

void CredentialStore::LoadSealed() {
    std::filesystem::path file = folder_ / kSealedFileName;
    int error = 0;
    auto text = ReadSmallFile(file, kMaxFileBytes, error);
    if (!text) {
        // ENOENT is the normal first run: the store just starts empty.
        if (error != ENOENT) MoveAside(file, "is unreadable");
        return;
    }
    // Exceptions are off: bad text gives a discarded value, which is no object and so fails the
    // next check.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object() || !doc.contains("entries") || !doc["entries"].is_object()) {
        MoveAside(file, "is not a credential file");
        return;
    }
    size_t dropped = 0;
    for (const auto& [key, value] : doc["entries"].items()) {
        std::optional<std::vector<unsigned char>> bytes;
        if (value.is_string()) bytes = FromBase64(value.get<std::string>());
        // Nonce and authentication tag take 24 + 16 = 40 bytes. Read subtracts both sizes without
        // checking again, so shorter entries must not enter the map.
        if (!bytes || bytes->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
            ++dropped;
            continue;
        }
        sealed_.emplace(key, std::move(*bytes));
    }
    // Dropped entries stay in the file until the next save, which writes just what is in memory.
    if (dropped) base::Log::Error("Credential store: dropped ", dropped, " malformed entries");
}

std::optional<std::string> CredentialStore::Read(std::string_view key) const {
    auto it = sealed_.find(key);
    if (it == sealed_.end()) return std::nullopt;
    const auto& box = it->second;
    const unsigned char* nonce = box.data();
    const unsigned char* cipher = box.data() + crypto_secretbox_NONCEBYTES;
    size_t cipherSize = box.size() - crypto_secretbox_NONCEBYTES;
    // A box of 49 bytes has 49 - 24 = 25 bytes after the nonce and 25 - 16 = 9 bytes of plain
    // text.
    std::vector<unsigned char> plain(cipherSize - crypto_secretbox_MACBYTES);
    std::optional<std::string> value;
    // The tag is verified first, so an altered box or a different key gives an error instead of
    // garbage.
    if (crypto_secretbox_open_easy(plain.data(), cipher, cipherSize, nonce, key_.data()) == 0) {
        uint32_t n = 0;
        if (plain.size() >= 4)
            for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(plain[i]) << (8 * i);
        // The length test against key.size() comes before memcmp and, with the size test, keeps
        // the comparison inside both buffers.
        if (plain.size() >= 4 && n == key.size() && plain.size() >= 4 + n &&
            std::memcmp(plain.data() + 4, key.data(), n) == 0) {
            value.emplace(reinterpret_cast<const char*>(plain.data()) + 4 + n,
                          plain.size() - 4 - n);
        }
    }
    // The opened text also holds the value, so this working copy is wiped whether or not it
    // matched.
    if (!plain.empty()) sodium_memzero(plain.data(), plain.size());
    // Whatever passes through here stays out of every log line, whoever logs it.
    if (value) base::Log::AddSecretValue(*value);
    if (!value) base::Log::Error("Credential store: the value of \"", key, "\" does not open");
    return value;
}

bool CredentialStore::Contains(std::string_view key) const {
    // Tells just that an entry exists; Read can still return none for it.
    return sealed_.find(key) != sealed_.end();
}

bool CredentialStore::Write(std::string_view key, std::string_view value) {
    // Comes before the availability check, so that a value which cannot be stored is registered as
    // well.
    base::Log::AddSecretValue(value);
    if (!available_) return false;
    std::vector<unsigned char> plain = Plaintext(key, value);
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                   plain.size());
    // Each write needs a fresh nonce, since reusing one under the same key would break the secrecy
    // of the box. It is not secret itself and is stored in front.
    randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(),
                          box.data(), key_.data());
    sodium_memzero(plain.data(), plain.size());
    auto previous = sealed_.find(key);
    std::optional<std::vector<unsigned char>> old;
    // Copied, not moved, for the rollback after a failed save.
    if (previous != sealed_.end()) old = previous->second;
    sealed_.insert_or_assign(std::string(key), std::move(box));
    if (Persist()) return true;
    // Keep memory and disk telling the same story.
    if (old)
        sealed_.insert_or_assign(std::string(key), std::move(*old));
    else
        sealed_.erase(std::string(key));
    return false;
}

bool CredentialStore::Delete(std::string_view key) {
    auto it = sealed_.find(key);
    // Nothing to remove counts as success and leaves the disk untouched.
    if (it == sealed_.end()) return true;
    auto old = std::move(it->second);
    // Erased before saving, because Persist writes the map as it stands.
    sealed_.erase(it);
    if (Persist()) return true;
    sealed_.emplace(std::string(key), std::move(old));
    return false;
}

bool CredentialStore::Persist() const {
    if (!available_) return false;
    nlohmann::json entries = nlohmann::json::object();
    for (const auto& [key, box] : sealed_) entries[key] = ToBase64(box);
    nlohmann::json doc = {{"version", 1}, {"entries", std::move(entries)}};
    // Invalid UTF-8 is replaced during output; the default handler would throw.
    std::string text = doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (ReplaceFile(folder_ / kSealedFileName, text.data(), text.size())) return true;
    base::Log::Error("Credential store: cannot write ", (folder_ / kSealedFileName).string(), ": ",
                     std::strerror(errno));
    return false;
}

}  // namespace kolvar::engine
