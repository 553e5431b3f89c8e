#pragma once
// The persistent data folder: preferences, credentials, the device identifier and the local
// server's state live here. It holds secrets, so it is private to the user (mode 0700).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace kolvar::engine {

using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The process environment (unset and empty variables both count as absent).
std::optional<std::string> ProcessEnvironment(const char* name);

// --data-dir when given, else $KOLVAR_DATA_DIR, else $XDG_DATA_HOME/kolvar, else
// $HOME/.local/share/kolvar. None when nothing names a folder. Does not touch the disk.
std::optional<std::filesystem::path> DataFolderPath(
    const std::optional<std::string>& cli, const EnvironmentLookup& env = ProcessEnvironment);

// The folder above, created (with missing parents) with mode 0700; an existing folder that
// others can reach is narrowed to 0700, and so is everything in it (NarrowFolderModes). None,
// with an error logged, on failure.
std::optional<std::filesystem::path> ResolveDataFolder(
    const std::optional<std::string>& cli, const EnvironmentLookup& env = ProcessEnvironment);

// Creates a folder (and missing parents) private to the user; true when it exists afterwards as
// a folder with mode 0700.
bool MakePrivateFolder(const std::filesystem::path& folder);

// Everything below folder that the group or others may reach is narrowed to the owner (files to
// at most 0600, folders 0700), each with a warning; symbolic links are neither followed nor
// changed. Returns how many entries were narrowed.
int NarrowFolderModes(const std::filesystem::path& folder);

}  // namespace kolvar::engine
