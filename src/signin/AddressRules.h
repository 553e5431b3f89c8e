#pragma once
// Checks on addresses that reach the client from its settings or from the network.

#include <optional>
#include <string>
#include <string_view>

namespace kolvar::signin {

struct UrlParts {
    std::string scheme;  // lower case
    std::string host;    // without brackets for IPv6
};

// Scheme and host of an absolute http(s) address; none when it has no such shape or carries a
// user part.
std::optional<UrlParts> ParseUrl(std::string_view url);

// "localhost", 127.0.0.0/8 or ::1.
bool IsLoopbackHost(std::string_view host);

// A configuration address is https, or http to a loopback host.
bool IsAllowedConfigUrl(std::string_view url);

// A bare host name (letters, digits, '-', '.', labels of 1 to 63) or an IPv4/IPv6 literal:
// no scheme, path, port or user part.
bool IsValidServerHost(std::string_view host);

}  // namespace kolvar::signin
