#pragma once
#include <functional>
#include <mutex>
#include <vector>

namespace drift {

// Work finished on other threads (HTTP answers, file loads) is posted here and
// run on the main thread at the start of the next frame (frame step 1).
class MainThreadQueue {
public:
    // Thread-safe. The function runs on the main thread during a later Drain().
    static void Post(std::function<void()> fn);
    // Runs everything posted before the call, in posting order. Main thread only.
    static void Drain();
    // Number of functions waiting (for tests).
    static size_t Pending();
    // Drops everything waiting (test reset).
    static void Clear();
};

} // namespace drift
