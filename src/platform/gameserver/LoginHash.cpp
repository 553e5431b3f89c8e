/*
 * Turns a session token and clear password into the lowercase hex digest sent at login, and checks
 * a received digest by computing the same one again.
 */
#include "platform/gameserver/LoginHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace kolvar::gameserver {

std::string Md5Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // A failed digest yields "", which LoginHashMatches then treats as no match.
    if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_md5(), nullptr) != 1) return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string LoginPasswordHash(std::string_view sessionToken, std::string_view password) {
    if (password.empty()) return {};
    std::string input;
    input.reserve(sessionToken.size() + password.size());
    input.append(sessionToken);
    input.append(password);
    std::string hash = Md5Hex(input);
    // The joined buffer holds the clear password, so it is wiped before its memory is released.
    OPENSSL_cleanse(input.data(), input.size());
    return hash;
}

bool LoginHashMatches(std::string_view sessionToken, std::string_view password,
                      std::string_view sent) {
    const std::string expected = LoginPasswordHash(sessionToken, password);
    // CRYPTO_memcmp reads expected.size() bytes from both sides, so the lengths must agree first.
    if (expected.empty() || sent.size() != expected.size()) return false;
    return CRYPTO_memcmp(expected.data(), sent.data(), expected.size()) == 0;
}

}  // namespace kolvar::gameserver
