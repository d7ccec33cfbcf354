#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>

namespace drift::server {

// The service's own clock (UTC, milliseconds since 1970). Every time the service stores or
// reports comes from here, so tests can freeze and advance it; clients never supply the time.
class ServiceClock {
public:
    int64_t NowMs() const;
    // Freezes the clock at the given time; it moves only through Advance from then on.
    void SetFakeTime(int64_t unixMs);
    // Moves a frozen clock forward (or freezes it at now plus the step when it was real).
    void Advance(std::chrono::milliseconds step);
    void UseRealTime();
    bool IsFake() const { return fakeMs.load() >= 0; }

private:
    std::atomic<int64_t> fakeMs{-1};
};

} // namespace drift::server
