#pragma once
#include <cstdint>
#include <memory>

namespace drift {

// Where the clock service takes its time from: the system (default) or a fake in tests.
class ClockSource {
public:
    virtual ~ClockSource() = default;
    // Wall-clock time, UTC, in ticks (see Calendar.h).
    virtual std::int64_t UtcNowTicks() = 0;
    // The local time zone's offset from UTC at that moment, in ticks.
    virtual std::int64_t LocalOffsetTicks(std::int64_t utcTicks) = 0;
    // Monotonic seconds; only differences matter.
    virtual double RealTimeSeconds() = 0;
};

// A clock that moves only when told to. Thread-safe.
class FakeClockSource : public ClockSource {
public:
    explicit FakeClockSource(std::int64_t utcTicks = 0, double realSeconds = 0);
    std::int64_t UtcNowTicks() override;
    std::int64_t LocalOffsetTicks(std::int64_t utcTicks) override;
    double RealTimeSeconds() override;

    void SetUtcTicks(std::int64_t ticks);
    void SetLocalOffsetTicks(std::int64_t ticks);
    // Moves both the wall clock and the monotonic clock forward.
    void Advance(double seconds);

private:
    struct State;
    std::unique_ptr<State> state;
};

// The process-wide clock service. Game logic reads the time only through it, so
// tests can freeze and step it. Safe to call from any thread.
class Clock {
public:
    static std::int64_t UtcNowTicks();
    static std::int64_t LocalNowTicks();
    // 00:00 UTC of the current UTC day.
    static std::int64_t UtcTodayTicks();
    // Monotonic real time in seconds since the clock service started (or since the
    // last source change). The frame loop's real-time waits compare against it.
    static double RealTimeSeconds();

    // Installs a source; nullptr goes back to the system clock.
    static void SetSource(std::shared_ptr<ClockSource> source);
    // Installs a fresh fake clock at the given UTC ticks with real time 0 (local
    // offset 0) and returns it; or, when a fake set this way is active, moves its
    // wall clock to the ticks, leaving its real time alone.
    static FakeClockSource& SetFake(std::int64_t utcTicks);
    // Advances the active fake clock (installing one at ticks 0 first if the
    // current source is not a FakeClockSource).
    static void Advance(double seconds);
    // Back to the system clock (test reset).
    static void Reset();
};

} // namespace drift
