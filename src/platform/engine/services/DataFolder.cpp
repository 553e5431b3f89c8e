#include "platform/engine/services/DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/base/Log.h"

namespace kolvar::engine {

std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> DataFolderPath(const std::optional<std::string>& cli,
                                                    const EnvironmentLookup& env) {
    if (cli && !cli->empty()) return std::filesystem::path(*cli);
    if (auto dir = env("KOLVAR_DATA_DIR")) return std::filesystem::path(*dir);
    // The XDG rules ignore relative values.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute())
        return std::filesystem::path(*xdg) / "kolvar";
    if (auto home = env("HOME"))
        return std::filesystem::path(*home) / ".local" / "share" / "kolvar";
    return std::nullopt;
}

bool MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && !std::filesystem::exists(parent, ec)) {
        // Parents that we create hold nothing but our folder; keep them private too.
        if (!MakePrivateFolder(parent)) return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        base::Log::Error("Data folder: cannot create ", folder.string(), ": ",
                         std::strerror(errno));
        return false;
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        base::Log::Error("Data folder: ", folder.string(), " is not a folder");
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        // Someone else's folder may be read by its owner; keep no secrets there.
        base::Log::Error("Data folder: ", folder.string(), " belongs to another user");
        return false;
    }
    if ((info.st_mode & 0777) != 0700) {
        if (::chmod(folder.c_str(), 0700) != 0) {
            base::Log::Error("Data folder: cannot make ", folder.string(),
                             " private: ", std::strerror(errno));
            return false;
        }
    }
    return true;
}

std::optional<std::filesystem::path> ResolveDataFolder(const std::optional<std::string>& cli,
                                                       const EnvironmentLookup& env) {
    auto folder = DataFolderPath(cli, env);
    if (!folder) {
        base::Log::Error("Data folder: none given and HOME is not set");
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(*folder, ec);
    if (ec) absolute = *folder;
    absolute = absolute.lexically_normal();
    // "dir/" normalises to a trailing empty name; drop it so the folder itself is made.
    if (!absolute.has_filename() && absolute.has_parent_path()) absolute = absolute.parent_path();
    if (!MakePrivateFolder(absolute)) return std::nullopt;
    return absolute;
}

}  // namespace kolvar::engine
