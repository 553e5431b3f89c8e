/*
 * Keeps accounts and other server sections in one JSON file, with passwords encrypted under a
 * 32-byte key from a separate file. OpenKey has to succeed before Save or Load meets an account
 * with a password, since Seal and Unseal give nothing without the key. Save builds the whole
 * document in memory and hands it to WriteFileAtomically; Load reads it back and opens the
 * passwords. These methods return error text, empty on success. ReadReceiptKey stands apart and
 * reads a different key file.
 */
#include "server/StateStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/base/Log.h"
#include "server/accounts/AccountJson.h"

namespace kolvar::server {

using base::Log;

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Writes beside the target and renames over it, so a reader of path finds the old content or the
// new, not a half-written file.
std::string WriteFileAtomically(const std::string& path, const std::string& content,
                                unsigned mode) {
    const std::string temp = path + ".tmp";
    // open applies the umask, and ignores mode when a temp file is left from an earlier run, so
    // fchmod sets the permissions again.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return "cannot create " + temp + ": " + std::strerror(errno);
    ::fchmod(fd, mode);
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The text is fetched first because close and unlink may change errno.
            const std::string error = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return "cannot write " + temp + ": " + error;
        }
        done += static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename, or a power loss could leave the final name
    // with missing content.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(temp.c_str());
        return "cannot finish " + temp;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string error = std::strerror(errno);
        ::unlink(temp.c_str());
        return "cannot rename to " + path + ": " + error;
    }
    return {};
}

std::string StateStore::OpenKey() {
    if (sodium_init() < 0) return "libsodium failed to start";
    const std::string keyPath = KeyPath();
    // An existing key is used or rejected, not replaced: a new key could not open the passwords
    // already sealed.
    if (auto existing = ReadWholeFile(keyPath)) {
        if (existing->size() != key_.size()) return "key file " + keyPath + " is not 32 bytes";
        std::memcpy(key_.data(), existing->data(), key_.size());
        haveKey_ = true;
        return {};
    }
    randombytes_buf(key_.data(), key_.size());
    // O_EXCL makes this fail if the file exists after all, for example when it could not be read
    // above, so an old key is not overwritten.
    const int fd = ::open(keyPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return "cannot create key file " + keyPath + ": " + std::strerror(errno);
    const bool ok = ::write(fd, key_.data(), key_.size()) == static_cast<ssize_t>(key_.size()) &&
                    ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) return "cannot write key file " + keyPath;
    haveKey_ = true;
    return {};
}

// The result is base64 of nonce, MAC and ciphertext: an 8-byte password gives 24 + 16 + 8 = 48
// bytes, which is 64 characters. A sealed text is never empty, even for an empty password, so Save
// can take empty text for a missing key.
std::string StateStore::Seal(const std::string& clear) const {
    if (!haveKey_) return {};
    std::string box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size(), '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(box.data());
    // One key must not meet the same nonce twice, so each call draws a new one; it is not secret
    // and goes in front for Unseal.
    randombytes_buf(bytes, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(bytes + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(clear.data()), clear.size(), bytes,
                          key_.data());
    std::string b64(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), bytes, box.size(), sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts the terminating zero, which is cut off here.
    b64.resize(std::strlen(b64.c_str()));
    return b64;
}

std::optional<std::string> StateStore::Unseal(const std::string& sealed) const {
    if (!haveKey_) return std::nullopt;
    std::string box(sealed.size(), '\0');
    size_t length = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(box.data()), box.size(), sealed.c_str(),
                          sealed.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return std::nullopt;
    // For shorter input the subtraction below would wrap round to a huge size.
    if (length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return std::nullopt;
    const auto* bytes = reinterpret_cast<const unsigned char*>(box.data());
    std::string clear(length - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(clear.data()),
                                   bytes + crypto_secretbox_NONCEBYTES,
                                   length - crypto_secretbox_NONCEBYTES, bytes, key_.data()) != 0)
        return std::nullopt;
    return clear;
}

std::string StateStore::Save(const std::map<std::string, Account>& accounts,
                             const Json& sections) const {
    Json doc;
    doc["version"] = 1;
    doc["accounts"] = Json::array();
    if (sections.is_object() && !sections.empty()) doc["sections"] = sections;
    for (const auto& [name, a] : accounts) {
        Json j = AccountToJson(a);
        if (!a.password.empty()) {
            const std::string sealed = Seal(a.password);
            // Leaving here writes nothing, so the previous state file stays as it was.
            if (sealed.empty()) return "no key to seal passwords with";
            j["sealedPassword"] = sealed;
        }
        doc["accounts"].push_back(std::move(j));
    }
    // Invalid UTF-8 in a string is replaced; the default handler would throw.
    return WriteFileAtomically(
        path_, doc.dump(1, ' ', false, Json::error_handler_t::replace) + "\n", 0600);
}

std::string StateStore::Load(std::map<std::string, Account>& accounts, Json* sections) const {
    auto text = ReadWholeFile(path_);
    // No file yet is a first start: success, with accounts and sections left as they came.
    if (!text) return {};
    Json doc = Json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("accounts") ||
        !doc["accounts"].is_array())
        return "state file " + path_ + " is damaged";
    // This is set before the accounts are read, so it may be filled even when Load then returns an
    // error.
    if (sections && doc.contains("sections") && doc["sections"].is_object())
        *sections = doc["sections"];
    try {
        for (const auto& j : doc["accounts"]) {
            Account a;
            ReadAccountJson(j, a);
            a.password.clear();  // only the sealed one counts here
            // The id is the user name read as a number. A name without a leading number makes stol
            // throw, and the catch below reports the file as damaged.
            a.id = static_cast<std::int32_t>(std::stol(a.userName));
            if (j.contains("sealedPassword")) {
                auto clear = Unseal(j["sealedPassword"].get<std::string>());
                if (!clear)
                    return "a sealed password in " + path_ + " does not open with " + KeyPath();
                a.password = *clear;
            }
            accounts[a.userName] = std::move(a);
        }
    } catch (const std::exception& e) {
        accounts.clear();
        return "state file " + path_ + " is damaged: " + e.what();
    }
    return {};
}

std::optional<std::array<unsigned char, 32>> ReadReceiptKey(const std::string& path,
                                                            std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = "cannot read the receipt key file " + path;
        return std::nullopt;
    }
    // One permission bit for group or others is enough for the warning: 0640 & 077 is 040. Reading
    // goes on regardless.
    if (info.st_mode & 077)
        Log::Warning("server: the receipt key file ", path,
                     " may be read by others; use mode 0600");
    auto text = ReadWholeFile(path);
    if (!text) {
        error = "cannot read the receipt key file " + path;
        return std::nullopt;
    }
    std::array<unsigned char, 32> key{};
    // Raw bytes are tried before trimming, because a binary key may itself end in a byte equal to
    // a newline or space.
    if (text->size() == key.size()) {
        std::memcpy(key.data(), text->data(), key.size());
        return key;
    }
    std::string hex = *text;
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' '))
        hex.pop_back();
    // A hex file ending in a newline has 65 bytes and is 64 after trimming; decoding must then
    // fill the 32 key bytes exactly.
    size_t length = 0;
    if (hex.size() == 64 &&
        sodium_hex2bin(key.data(), key.size(), hex.c_str(), hex.size(), nullptr, &length,
                       nullptr) == 0 &&
        length == key.size())
        return key;
    error = "the receipt key file must hold 32 bytes or 64 hex digits";
    return std::nullopt;
}

}  // namespace kolvar::server
