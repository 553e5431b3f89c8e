/*
 * Decides by text alone, without looking up names, whether an address may be used. ParseUrl cuts a
 * web address down to scheme and host, and IsAllowedConfigUrl combines it with the loopback check;
 * IsValidServerHost stands apart and takes a bare host. Input that does not fit the expected shape
 * is refused, and IP literals are left to inet_pton instead of being parsed by hand.
 */
#include "signin/AddressRules.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace kolvar::signin {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because tolower is undefined for negative values other than
    // EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsIPv4(const std::string& s) {
    in_addr a{};
    return inet_pton(AF_INET, s.c_str(), &a) == 1;
}
bool IsIPv6(const std::string& s) {
    in6_addr a{};
    return inet_pton(AF_INET6, s.c_str(), &a) == 1;
}

}  // namespace

std::optional<UrlParts> ParseUrl(std::string_view url) {
    auto sep = url.find("://");
    if (sep == std::string_view::npos || sep == 0) return std::nullopt;
    UrlParts parts;
    parts.scheme = Lower(url.substr(0, sep));
    if (parts.scheme != "http" && parts.scheme != "https") return std::nullopt;
    auto rest = url.substr(sep + 3);
    // With none of these characters end is npos, and substr takes all of the rest.
    auto end = rest.find_first_of("/?#");
    auto authority = rest.substr(0, end);
    if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
    // IPv6 literals contain colons, so brackets are handled before any search for a port.
    if (authority.front() == '[') {
        auto close = authority.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        parts.host = std::string(authority.substr(1, close - 1));
        auto tail = authority.substr(close + 1);
        if (!tail.empty() && tail.front() != ':') return std::nullopt;
        if (!IsIPv6(parts.host)) return std::nullopt;
    } else {
        auto colon = authority.find(':');
        // LocalHost:8080 gives localhost; the port is checked for one to five digits and not kept.
        parts.host = Lower(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            auto port = authority.substr(colon + 1);
            if (port.empty() || port.size() > 5 ||
                !std::all_of(port.begin(), port.end(),
                             [](unsigned char c) { return std::isdigit(c); }))
                return std::nullopt;
        }
    }
    if (parts.host.empty()) return std::nullopt;
    return parts;
}

bool IsLoopbackHost(std::string_view hostView) {
    std::string host = Lower(hostView);
    if (!host.empty() && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    if (host == "localhost") return true;
    in_addr a4{};
    if (inet_pton(AF_INET, host.c_str(), &a4) == 1) return (ntohl(a4.s_addr) >> 24) == 127;
    in6_addr a6{};
    if (inet_pton(AF_INET6, host.c_str(), &a6) == 1) return IN6_IS_ADDR_LOOPBACK(&a6);
    return false;
}

bool IsAllowedConfigUrl(std::string_view url) {
    auto parts = ParseUrl(url);
    if (!parts) return false;
    return parts->scheme == "https" || IsLoopbackHost(parts->host);
}

bool IsValidServerHost(std::string_view hostView) {
    std::string host(hostView);
    if (host.empty() || host.size() > 253) return false;
    // 999.1.1 is no literal yet passes the label checks below; the digits-and-dots test at the end
    // refuses it.
    if (IsIPv4(host) || IsIPv6(host)) return true;
    // A name: dot-separated labels of letters, digits and inner hyphens.
    size_t start = 0;
    // The <= gives a trailing dot one more round: for "a." start becomes 2, the label is empty and
    // the name is refused.
    while (start <= host.size()) {
        auto dot = host.find('.', start);
        auto label = std::string_view(host).substr(
            start, dot == std::string::npos ? std::string::npos : dot - start);
        if (label.empty() || label.size() > 63) return false;
        if (label.front() == '-' || label.back() == '-') return false;
        for (unsigned char c : label)
            if (!std::isalnum(c) && c != '-') return false;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // All-digit dotted names that are not valid IPv4 literals would be read as addresses.
    return !std::all_of(host.begin(), host.end(),
                        [](unsigned char c) { return std::isdigit(c) || c == '.'; });
}

}  // namespace kolvar::signin
