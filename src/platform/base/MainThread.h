#pragma once
// The one thread-safe entry into own code for platform callbacks. Callbacks posted from any thread
// run on the main thread in the next frame's drain phase, in order; one posted during the drain
// runs a frame later.

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kolvar::base {

class MainThread {
public:
    static void Post(std::function<void()> callback);
    // Runs what was posted before this call (the frame loop calls it once a frame).
    static size_t Drain();
    static size_t Pending();

    // The thread that owns the scene; set by the frame loop's owner (the first Tick binds it).
    static void BindToCurrentThread();
    static bool IsMainThread();
};

}  // namespace kolvar::base
