#pragma once
#include <cstdint>

namespace drift {

// Frame time. Every frame advances unscaled time by the fixed step (1/60 s by
// default); scaled time advances by step × timeScale. Real time comes from the
// clock source (the monotonic clock, or a fake in tests), sampled at frame start.
class Time {
public:
    static float deltaTime() { return static_cast<float>(delta_); }
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDelta_); }
    // The same frame steps in double precision, for code that accumulates them.
    static double deltaTimeAsDouble() { return delta_; }
    static double unscaledDeltaTimeAsDouble() { return unscaledDelta_; }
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

    // Reads the current real time from the clock service (not the frame's sample).
    static double ReadRealtime();
    // Real time counts from now (the clock source changed).
    static void ResetRealtimeOrigin();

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

// Test helper: while alive, the clock service (real time and wall clock) is a
// fake that moves only when told to. Real time starts at 0; the wall clock at
// 2026-01-01 00:00 UTC unless the test sets it (Clock::SetFake).
class FakeClock {
public:
    FakeClock();
    ~FakeClock();
    void Advance(double seconds);
    void Set(double seconds) { Advance(seconds - Now()); }
    double Now() const;
};

} // namespace drift
