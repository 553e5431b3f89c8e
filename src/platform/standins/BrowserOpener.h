#pragma once
// Opens web addresses in the user's browser. Only http and https are opened; anything else is
// refused and logged ("Browser opener refused: <scheme>"), since addresses may come from the
// server.

#include <string>
#include <string_view>
#include <vector>

namespace kolvar::standins {

class IBrowserOpener {
public:
    virtual ~IBrowserOpener() = default;
    // True when the address was handed to the browser.
    virtual bool Open(std::string_view url) = 0;
};

// The lower-case scheme of an address ("" when it has none).
std::string SchemeOf(std::string_view url);
// An http(s) address with a host and no blanks or control characters; refusals are logged.
bool IsOpenableWebAddress(std::string_view url);

// Runs `<program> <url>` (xdg-open by default) as a child process, the address as its one
// argument, never through a shell. The child is reaped in the background.
class DesktopBrowserOpener final : public IBrowserOpener {
public:
    explicit DesktopBrowserOpener(std::string program = "xdg-open")
        : program_(std::move(program)) {}
    bool Open(std::string_view url) override;

private:
    std::string program_;
};

// Records instead of opening.
class RecordingBrowserOpener final : public IBrowserOpener {
public:
    bool Open(std::string_view url) override;

    std::vector<std::string> opened;   // addresses that would have been opened
    std::vector<std::string> refused;  // addresses that were refused
};

}  // namespace kolvar::standins
