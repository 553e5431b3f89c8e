/*
 * Takes finished pixel buffers from the caller and turns them into PNG files on one worker thread.
 * Save picks a name and queues a job, Work takes jobs in order, encodes them and hands the bytes
 * to WritePrivateFile. The mutex covers the queue, the busy and stop flags and the failure count;
 * encoding and writing happen outside it, so Save never waits for the disk.
 */
#include "app/ScreenshotWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/ClientApp.h"
#include "platform/base/Log.h"
#include "platform/engine/services/DataFolder.h"
#include "platform/render/ImageCodec.h"

namespace kolvar::app {

// Index 7 and "HomeView" give "007-HomeView.png". From 1000 on the number simply grows to four
// digits.
std::string ScreenshotName(int index, const std::string& typeName) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", index);
    return std::string(number) + "-" + typeName + ".png";
}

bool WritePrivateFile(const std::filesystem::path& path, const void* data, size_t size) {
    std::filesystem::path temp = path;
    temp += ".part";
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        base::Log::Error("Screenshot: cannot write ", path.string(), ": ", std::strerror(errno));
        return false;
    }
    ::fchmod(fd, 0600);  // a leftover part file may have had other modes
    const auto* bytes = static_cast<const char*>(data);
    bool ok = true;
    // write may take only part of the bytes, so the loop moves on by what was accepted and retries
    // after a signal interrupts it.
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        base::Log::Error("Screenshot: cannot write ", path.string(), ": ", std::strerror(errno));
        ::unlink(temp.c_str());
    }
    return ok;
}

ScreenshotWriter::ScreenshotWriter(std::filesystem::path folder, bool everyType)
    : folder_(std::move(folder)), everyType_(everyType) {
    engine::MakePrivateFolder(folder_);
    // Started in the body, when all members the worker uses are already built.
    worker_ = std::thread([this] { Work(); });
}

ScreenshotWriter::~ScreenshotWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

// taken_ is read and changed without the mutex, so Wants and Save belong on one thread.
bool ScreenshotWriter::Wants(const std::string& typeName) const {
    return everyType_ || taken_.count(typeName) == 0;
}

bool ScreenshotWriter::Save(const std::string& typeName,
                            std::shared_ptr<const engine::Texture> pixels) {
    if (!pixels || !Wants(typeName)) return false;
    // Marked when queued, not when written: a failed picture still uses up its type unless
    // everyType_ is set.
    taken_.insert(typeName);
    Job job{folder_ / ScreenshotName(++index_, typeName), std::move(pixels)};
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void ScreenshotWriter::Flush() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, since the worker removes a job before writing it; busy_ covers
    // that gap.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

int ScreenshotWriter::Failures() const {
    std::lock_guard lock(mutex_);
    return failures_;
}

// Queued pictures are all written, also when stopping.
void ScreenshotWriter::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) break;  // stopping, nothing left
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        const auto& t = *job.pixels;
        const std::vector<uint8_t> png =
            render::ImageCodec::EncodePngPixels(t.Pixels().data(), t.Width(), t.Height());
        const bool ok = !png.empty() && WritePrivateFile(job.path, png.data(), png.size());
        if (png.empty()) base::Log::Error("Screenshot: cannot encode ", job.path.string());
        lock.lock();
        busy_ = false;
        if (!ok) ++failures_;
        if (jobs_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace kolvar::app
