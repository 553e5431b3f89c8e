#pragma once
// Headless screenshots, written off the main thread: the frame's pixels are copied at once and a
// worker encodes them to PNG and writes the file (mode 0600, written beside and renamed so that
// a reader never sees half a file). Each view type gets one picture a run unless every one is
// asked for.

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform/engine/ui/Texture.h"

namespace kolvar::app {

class ScreenshotWriter {
public:
    // folder is made private to the user when missing; everyType keeps every picture of a type.
    ScreenshotWriter(std::filesystem::path folder, bool everyType);
    ~ScreenshotWriter();  // writes what is queued
    ScreenshotWriter(const ScreenshotWriter&) = delete;
    ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

    // Whether a picture of this view type is still wanted this run.
    bool Wants(const std::string& typeName) const;
    // Queues "<folder>/<NNN>-<typeName>.png" of these pixels (RGBA32); false when not wanted.
    bool Save(const std::string& typeName, std::shared_ptr<const engine::Texture> pixels);
    // Waits until every queued picture is written.
    void Flush();

    int Queued() const { return index_; }
    int Failures() const;

private:
    struct Job {
        std::filesystem::path path;
        std::shared_ptr<const engine::Texture> pixels;
    };
    void Work();

    std::filesystem::path folder_;
    bool everyType_;
    std::set<std::string> taken_;
    int index_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false, stop_ = false;
    int failures_ = 0;
    std::thread worker_;
};

// Writes bytes to path with mode 0600 through a temporary file beside it; false (logged) on
// failure.
bool WritePrivateFile(const std::filesystem::path& path, const void* data, size_t size);

}  // namespace kolvar::app
