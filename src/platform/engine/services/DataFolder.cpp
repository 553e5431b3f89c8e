/*
 * Chooses the folder for the program's data and makes it private to the user. ResolveDataFolder
 * runs the steps in order: pick a path from the command line or environment, make it absolute,
 * create or check the folder, then narrow the modes of what is already inside. A failure in
 * choosing or creating gives no folder, while narrowing is best effort and just logs.
 */
#include "platform/engine/services/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/base/Log.h"

namespace kolvar::engine {

std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, so the search goes on to the next source.
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

// The first source that gives a path wins. The first two name the folder itself, the others a base
// to which a subfolder is added: with XDG_DATA_HOME "data" (relative, so skipped) and HOME
// "/home/a" the result is "/home/a/.local/share/kolvar".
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

// Recurses up to the first parent that exists, then creates downwards. If just "/home/a" exists,
// ".local", "share" and "kolvar" are each made with mode 0700. A parent that was there before is
// left as it is.
bool MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && !std::filesystem::exists(parent, ec)) {
        // Parents that we create hold nothing but our folder; keep them private too.
        if (!MakePrivateFolder(parent)) return false;
    }
    // An existing name is no error yet; the checks below decide whether it will do.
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
    // Compares for equality because modes can be off both ways: 0755 is too open, and 0500 would
    // keep the user from creating files.
    if ((info.st_mode & 0777) != 0700) {
        if (::chmod(folder.c_str(), 0700) != 0) {
            base::Log::Error("Data folder: cannot make ", folder.string(),
                             " private: ", std::strerror(errno));
            return false;
        }
    }
    return true;
}

namespace {

// Opened without following a link, so that a link planted in the folder never lends its
// target our chmod; the descriptor is what gets narrowed.
bool NarrowOne(const std::filesystem::path& path) {
    // O_NONBLOCK keeps the open from waiting on a pipe without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat info {};
    bool narrowed = false;
    if (::fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) &&
        (info.st_mode & 077) != 0) {
        // Folders get full owner rights, as entering them needs the execute bit. Files keep just
        // the owner's read and write bits: 0644 becomes 0600, 0444 becomes 0400.
        const mode_t wanted = S_ISDIR(info.st_mode) ? 0700 : (info.st_mode & 0600);
        if (info.st_uid != ::geteuid()) {
            base::Log::Warning("Data folder: ", path.string(),
                               " belongs to another user and others may read it");
        } else if (::fchmod(fd, wanted) == 0) {
            char modes[32];
            // Octal, as in "0644 to 0600"; the wider mask also shows the special bits of the old
            // mode.
            std::snprintf(modes, sizeof modes, "%04o to %04o",
                          static_cast<unsigned>(info.st_mode & 07777),
                          static_cast<unsigned>(wanted));
            base::Log::Warning("Data folder: ", path.string(),
                               " was open to other users; narrowed from ", modes);
            narrowed = true;
        } else {
            base::Log::Warning("Data folder: cannot narrow ", path.string(), ": ",
                               std::strerror(errno));
        }
    }
    ::close(fd);
    return narrowed;
}

}  // namespace

// Returns how many entries were changed. An error in the walk ends it early with the count so far.
int NarrowFolderModes(const std::filesystem::path& folder) {
    int narrowed = 0;
    std::error_code ec;
    // Links to folders are not entered (the iterator's default).
    std::filesystem::recursive_directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, ec);
    for (const std::filesystem::recursive_directory_iterator end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_symlink(ec)) continue;
        if (NarrowOne(it->path())) ++narrowed;
    }
    return narrowed;
}

std::optional<std::filesystem::path> ResolveDataFolder(const std::optional<std::string>& cli,
                                                       const EnvironmentLookup& env) {
    auto folder = DataFolderPath(cli, env);
    if (!folder) {
        base::Log::Error("Data folder: none given and HOME is not set");
        return std::nullopt;
    }
    std::error_code ec;
    // A relative path is fixed to the current directory now, so a later change of directory does
    // not move the data.
    std::filesystem::path absolute = std::filesystem::absolute(*folder, ec);
    if (ec) absolute = *folder;
    // Works on the text alone: "/home/a/data/../store" becomes "/home/a/store" without looking at
    // the disk.
    absolute = absolute.lexically_normal();
    // "dir/" normalises to a trailing empty name; drop it so the folder itself is made.
    if (!absolute.has_filename() && absolute.has_parent_path()) absolute = absolute.parent_path();
    // Must succeed before narrowing, so that the walk covers a folder known to belong to this
    // user.
    if (!MakePrivateFolder(absolute)) return std::nullopt;
    NarrowFolderModes(absolute);
    return absolute;
}

}  // namespace kolvar::engine
