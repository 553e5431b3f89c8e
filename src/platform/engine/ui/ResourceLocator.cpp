/*
 * Maps resource names to files below one root folder and loads them. Each lookup first turns the
 * name into a checked relative path, then tries the extensions in order under the root. Reading
 * adds a size limit on top of that lookup, and catalogues are read through the same path with a
 * fixed extension and limit. Listing walks a folder and returns names in the form that lookup
 * accepts.
 */
#include "platform/engine/ui/ResourceLocator.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/base/Log.h"
#include "platform/engine/ui/ResourceNames.h"

namespace kolvar::engine {

namespace fs = std::filesystem;

fs::path ResourceLocator::ExecutableDirectory() {
    // The link points at the running binary, so the result does not depend on the working
    // directory, which serves only as the fallback.
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

ResourceLocator ResourceLocator::FromCommandLine(std::span<char* const> args) {
    // The first usable option wins. A bare --resources as the last argument has no value and is
    // passed over, which leads to the default folder.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i] ? args[i] : "";
        if (a == "--resources" && i + 1 < args.size() && args[i + 1])
            return ResourceLocator(args[i + 1]);
        // 12 is the length of "--resources=", so the rest is the folder.
        if (a.starts_with("--resources="))
            return ResourceLocator(fs::path(std::string(a.substr(12))));
    }
    return ResourceLocator(ExecutableDirectory() / "resources");
}

ResourceLocator& ResourceLocator::Default() {
    static ResourceLocator locator(ExecutableDirectory() / "resources");
    return locator;
}

void ResourceLocator::SetDefault(ResourceLocator locator) {
    // Assigns into the one static object, so references obtained earlier from Default() see the
    // new root.
    Default() = std::move(locator);
}

namespace {
// The name as a relative path whose every segment passes the name rules.
std::optional<fs::path> CheckedRelative(std::string_view name) {
    fs::path rel;
    size_t start = 0;
    if (name.empty()) return std::nullopt;
    // The <= lets a trailing slash yield one more, empty segment, so "ui/icons/" is checked as
    // "ui", "icons" and "".
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view seg =
            name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        if (!IsSafeResourceName(seg)) return std::nullopt;
        rel /= std::string(seg);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return rel;
}
}  // namespace

std::optional<fs::path> ResourceLocator::Find(std::string_view name,
                                              std::span<const std::string_view> extensions) const {
    auto rel = CheckedRelative(name);
    if (!rel) {
        base::Log::Error("Resources: refused name \"", name, "\"");
        return std::nullopt;
    }
    std::error_code ec;
    static constexpr std::string_view kAsGiven[] = {""};
    if (extensions.empty()) extensions = kAsGiven;
    for (std::string_view ext : extensions) {
        fs::path p = root_ / *rel;
        // Appends rather than replaces, so "a.b" with ".png" becomes "a.b.png". The order of the
        // extensions decides when several files exist.
        if (!ext.empty()) p += std::string(ext);
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> ResourceLocator::ReadBytes(
    std::string_view name, std::span<const std::string_view> extensions, size_t maxBytes) const {
    auto path = Find(name, extensions);
    if (!path) {
        base::Log::Warning("Resources: not found \"", name, "\"");
        return std::nullopt;
    }
    std::error_code ec;
    auto size = fs::file_size(*path, ec);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (ec || size > maxBytes) {
        base::Log::Error("Resources: \"", name, "\" is larger than ", maxBytes, " bytes");
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    std::vector<uint8_t> bytes(size);
    // An empty file yields an empty vector, not none. Fewer bytes than the measured size count as
    // a failed read.
    if (size &&
        !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        base::Log::Error("Resources: cannot read \"", name, "\"");
        return std::nullopt;
    }
    return bytes;
}

std::optional<std::vector<uint8_t>> ResourceLocator::ReadCatalogue(
    std::string_view language) const {
    auto name = CatalogueResourceName(language);
    if (!name) return std::nullopt;
    static constexpr std::string_view kMo[] = {".mo"};
    return ReadBytes(*name, kMo, 4u * 1024 * 1024);
}

std::vector<std::string> ResourceLocator::List(std::string_view folder,
                                               std::string_view extension) const {
    std::vector<std::string> out;
    auto rel = CheckedRelative(folder);
    if (!rel) return out;
    std::error_code ec;
    fs::path base = root_ / *rel;
    // A missing folder sets the error code at once, and the result is an empty list.
    for (auto it = fs::recursive_directory_iterator(base, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The extension is compared with its dot, as in ".mo".
        if (!it->is_regular_file(ec) || it->path().extension() != extension) continue;
        // Relative to the root, not to the folder: listing "ui" for ".png" turns ui/a.png into
        // "ui/a".
        fs::path r = fs::relative(it->path(), root_, ec);
        r.replace_extension();
        out.push_back(r.generic_string());
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace kolvar::engine
