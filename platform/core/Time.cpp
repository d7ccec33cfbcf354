/*
 * Advances the frame clocks once per BeginFrame: scaled and unscaled time grow by computed steps,
 * while real time is sampled from Clock relative to a stored origin.
 */
#include "platform/core/Time.h"

#include "platform/time/Clock.h"

namespace drift {
namespace {
double RawNow() { return Clock::RealTimeSeconds(); }
} // namespace

double Time::ReadRealtime() {
    if (!originSet_) ResetRealtimeOrigin();
    return RawNow() - realtimeOrigin_;
}

void Time::ResetRealtimeOrigin() {
    realtimeOrigin_ = RawNow();
    originSet_ = true;
    realtime_ = 0;
}

void Time::BeginFrame() {
    ++frameCount_;
    unscaledDelta_ = fixedStep_;
    // At time scale 0.5 a 1/60 s step adds 1/120 s of scaled time.
    delta_ = fixedStep_ * static_cast<double>(timeScale_);
    unscaledTotal_ += unscaledDelta_;
    total_ += delta_;
    realtime_ = ReadRealtime();
}

void Time::Reset() {
    delta_ = unscaledDelta_ = total_ = unscaledTotal_ = 0;
    frameCount_ = 0;
    timeScale_ = 1.0f;
    fixedStep_ = 1.0 / 60.0;
    realtimeOrigin_ = RawNow();
    originSet_ = true;
    realtime_ = 0;
}

namespace {
// 2026-01-01 00:00 UTC in 100 ns ticks since 0001-01-01.
constexpr int64_t kFakeStartTicks = 639028224000000000LL;
} // namespace

FakeClock::FakeClock() {
    Clock::Reset();
    Clock::SetFake(kFakeStartTicks);
    // The origin must be taken again after the clock source changes, since a reading from the old
    // source would give a meaningless difference.
    Time::ResetRealtimeOrigin();
}
FakeClock::~FakeClock() {
    Clock::Reset();
    Time::ResetRealtimeOrigin();
}
void FakeClock::Advance(double seconds) { Clock::Advance(seconds); }
double FakeClock::Now() const { return Clock::RealTimeSeconds(); }

} // namespace drift
