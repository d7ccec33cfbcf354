#pragma once
#include <cstdint>
#include <functional>

namespace drift {

// Frame time. Every frame advances unscaled time by the fixed step (1/60 s by
// default); scaled time advances by step × timeScale. Real time comes from the
// clock source (the monotonic clock, or a fake in tests), sampled at frame start.
class Time {
public:
    static float deltaTime() { return static_cast<float>(delta_); }
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDelta_); }
    static float time() { return static_cast<float>(total_); }
    static float unscaledTime() { return static_cast<float>(unscaledTotal_); }
    static double timeAsDouble() { return total_; }
    static double unscaledTimeAsDouble() { return unscaledTotal_; }
    static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
    static double realtimeAsDouble() { return realtime_; }
    static int64_t frameCount() { return frameCount_; }

    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    static double fixedStep() { return fixedStep_; }
    static void SetFixedStep(double s) { fixedStep_ = s; }

    // The real-time source: seconds since an arbitrary origin. Null restores the monotonic clock.
    static void SetRealtimeSource(std::function<double()> source);
    // Reads the current real time from the source (not the frame's sample).
    static double ReadRealtime();

    static void Reset();

private:
    friend class Engine;
    static void BeginFrame();

    static inline double delta_ = 0, unscaledDelta_ = 0, total_ = 0, unscaledTotal_ = 0, realtime_ = 0, realtimeOrigin_ = 0;
    static inline int64_t frameCount_ = 0;
    static inline bool originSet_ = false;
    static inline float timeScale_ = 1.0f;
    static inline double fixedStep_ = 1.0 / 60.0;
};

// A fake real-time clock for tests: installs itself as the source while alive.
class FakeClock {
public:
    FakeClock();
    ~FakeClock();
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }
    double Now() const { return now_; }

private:
    double now_ = 0;
};

} // namespace drift
