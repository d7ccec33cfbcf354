/*
 * Answers the time from one atomic number, where a negative value means the system clock is used.
 */
#include "server/ServiceClock.h"

namespace drift::server {

int64_t ServiceClock::NowMs() const {
    int64_t fake = fakeMs.load();
    if (fake >= 0) return fake;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Negative input becomes 0, since storing it would switch to real time.
void ServiceClock::SetFakeTime(int64_t unixMs) { fakeMs.store(unixMs < 0 ? 0 : unixMs); }

void ServiceClock::Advance(std::chrono::milliseconds step) {
    int64_t base = NowMs();
    fakeMs.store(base + step.count());
}

void ServiceClock::UseRealTime() { fakeMs.store(-1); }

} // namespace drift::server
