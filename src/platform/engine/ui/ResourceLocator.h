#pragma once
// Finds and reads resources: the folder given with --resources, else <directory of the
// executable>/resources. Resource names are relative, "/"-separated and built from checked parts
// (ResourceNames.h); every segment is checked again here, so nothing outside the folder is read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kolvar::engine {

class ResourceLocator {
public:
    ResourceLocator() = default;
    explicit ResourceLocator(std::filesystem::path root) : root_(std::move(root)) {}

    // --resources DIR (or --resources=DIR) when given, else <exe dir>/resources.
    static ResourceLocator FromCommandLine(std::span<char* const> args);
    static std::filesystem::path ExecutableDirectory();

    // The process-wide locator (the app and the test driver set it).
    static ResourceLocator& Default();
    static void SetDefault(ResourceLocator locator);

    const std::filesystem::path& Root() const { return root_; }

    // The file of a resource name tried with each extension in turn ("" means as given);
    // none when the name is refused or no file exists.
    std::optional<std::filesystem::path> Find(std::string_view name,
                                              std::span<const std::string_view> extensions) const;
    // Its bytes, at most maxBytes; none (logged, naming the resource) when missing or too large.
    std::optional<std::vector<uint8_t>> ReadBytes(std::string_view name,
                                                  std::span<const std::string_view> extensions,
                                                  size_t maxBytes) const;
    // The compiled catalogue of a language ("Turkish" reads Languages/Turkish.mo), at most 4 MB;
    // none (logged) when the name is refused or the file is missing.
    std::optional<std::vector<uint8_t>> ReadCatalogue(std::string_view language) const;
    // Every resource name (without extension) below a folder with the given extension, sorted.
    std::vector<std::string> List(std::string_view folder, std::string_view extension) const;

private:
    std::filesystem::path root_;
};

}  // namespace kolvar::engine
