/*
 * Hashes a session token and clear password into the hex text a login must send, and checks a sent
 * text by hashing the same input again.
 */
#include "server/LoginHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace kolvar::server {

std::string LoginHash(std::string_view token, std::string_view password) {
    std::string input;
    // Reserving the full size keeps the appends from reallocating, which would leave a password
    // copy beyond the reach of the wipe below.
    input.reserve(token.size() + password.size());
    input.append(token);
    input.append(password);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    OPENSSL_cleanse(input.data(), input.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 15]);
    }
    return out;
}

bool LoginHashMatches(std::string_view token, std::string_view password, std::string_view sent) {
    const std::string expected = LoginHash(token, password);
    // An empty hash means the digest failed; without this test an empty sent text would match it.
    if (expected.empty() || sent.size() != expected.size()) return false;
    return CRYPTO_memcmp(expected.data(), sent.data(), expected.size()) == 0;
}

}  // namespace kolvar::server
