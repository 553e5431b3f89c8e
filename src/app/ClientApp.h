#pragma once
// The executable's command line and run modes: headless (screenshots of every view that opens,
// "view <TypeName>" on standard output) or in a window.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/services/DataFolder.h"

namespace kolvar::app {

struct CommandLine {
    bool headless = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> configUrl;
    std::optional<std::string> screenshots;
    std::optional<std::string> resources;
    bool exitAfterHome = false;
    // Headless: a picture of every view that opens, not only the first of each type.
    bool allScreenshots = false;
    bool help = false;
};

// The usage text of --help.
std::string Usage();

// Exit statuses of RunClient besides 0.
constexpr int kExitNoStart = 1;   // no data folder or no renderer
constexpr int kExitNoServer = 3;  // headless run to home: the server could not be reached

// None (with the reason in error) for an unknown option or a missing value.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

// Headless when asked, or when there is no display to open a window on.
bool RunsHeadless(const CommandLine& line,
                  const engine::EnvironmentLookup& env = engine::ProcessEnvironment);

// "<dir>/<NNN>-<TypeName>.png", NNN counting from 001.
std::string ScreenshotName(int index, const std::string& typeName);

int RunClient(const CommandLine& line, char* const* argv, int argc);

}  // namespace kolvar::app
