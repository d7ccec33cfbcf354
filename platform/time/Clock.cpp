/*
 * Answers time queries from one replaceable source, held in a process-wide state: the system
 * clocks by default, or a fake that stands still until moved. Queries copy the source pointer
 * under the state's lock and ask it after unlocking, so replacing the source cannot destroy one in
 * use. The fake has a lock of its own for its values.
 */
#include "platform/time/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

#include "platform/time/Calendar.h"

namespace drift {

namespace {

class SystemClockSource : public ClockSource {
public:
    std::int64_t UtcNowTicks() override {
        using namespace std::chrono;
        // A period of 1/10000000 second is exactly one tick, so the count needs only the epoch
        // offset added.
        auto sinceEpoch = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(
            system_clock::now().time_since_epoch());
        return UnixEpochTicks + sinceEpoch.count();
    }
    std::int64_t LocalOffsetTicks(std::int64_t utcTicks) override {
        std::time_t seconds = static_cast<std::time_t>((utcTicks - UnixEpochTicks) / TicksPerSecond);
        std::tm local{};
        if (!localtime_r(&seconds, &local)) return 0;
        // tm_gmtoff is in seconds east of UTC at that instant, daylight saving included: 7200
        // becomes 72000000000 ticks.
        return static_cast<std::int64_t>(local.tm_gmtoff) * TicksPerSecond;
    }
    double RealTimeSeconds() override {
        // Steady clock, so changes to the system time do not move it; it counts from this source's
        // construction.
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

struct ClockState {
    std::mutex mutex;
    std::shared_ptr<ClockSource> source = std::make_shared<SystemClockSource>();
    std::shared_ptr<FakeClockSource> fake; // set when SetFake installed the source
};

ClockState& State() {
    // Built on first use, so calls during static initialization find it ready.
    static ClockState state;
    return state;
}

std::shared_ptr<ClockSource> CurrentSource() {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    return s.source;
}

} // namespace

struct FakeClockSource::State {
    std::mutex mutex;
    std::int64_t utcTicks;
    std::int64_t localOffset = 0;
    double realSeconds;
};

FakeClockSource::FakeClockSource(std::int64_t utcTicks, double realSeconds)
    : state(std::make_unique<State>()) {
    // No lock is needed yet: no other thread can know this object.
    state->utcTicks = utcTicks;
    state->realSeconds = realSeconds;
}

std::int64_t FakeClockSource::UtcNowTicks() {
    std::lock_guard lock(state->mutex);
    return state->utcTicks;
}

std::int64_t FakeClockSource::LocalOffsetTicks(std::int64_t) {
    std::lock_guard lock(state->mutex);
    return state->localOffset;
}

double FakeClockSource::RealTimeSeconds() {
    std::lock_guard lock(state->mutex);
    return state->realSeconds;
}

void FakeClockSource::SetUtcTicks(std::int64_t ticks) {
    std::lock_guard lock(state->mutex);
    state->utcTicks = ticks;
}

void FakeClockSource::SetLocalOffsetTicks(std::int64_t ticks) {
    std::lock_guard lock(state->mutex);
    state->localOffset = ticks;
}

void FakeClockSource::Advance(double seconds) {
    std::lock_guard lock(state->mutex);
    state->realSeconds += seconds;
    // Rounded to the nearest tick, as truncating a product just below a whole number would lose
    // one.
    state->utcTicks += std::llround(seconds * static_cast<double>(TicksPerSecond));
}

std::int64_t Clock::UtcNowTicks() {
    return CurrentSource()->UtcNowTicks();
}

std::int64_t Clock::LocalNowTicks() {
    // One source answers both calls, so a swap in between cannot mix one clock's time with
    // another's offset.
    auto source = CurrentSource();
    std::int64_t utc = source->UtcNowTicks();
    return utc + source->LocalOffsetTicks(utc);
}

std::int64_t Clock::UtcTodayTicks() {
    return Calendar::MidnightOf(UtcNowTicks());
}

double Clock::RealTimeSeconds() {
    return CurrentSource()->RealTimeSeconds();
}

void Clock::SetSource(std::shared_ptr<ClockSource> source) {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    s.fake.reset();
    // Null installs a new system source, whose RealTimeSeconds starts again near zero.
    s.source = source ? std::move(source) : std::make_shared<SystemClockSource>();
}

FakeClockSource& Clock::SetFake(std::int64_t utcTicks) {
    ClockState& s = State();
    std::lock_guard lock(s.mutex);
    // A fake that is still installed is reused: references returned earlier stay valid, and its
    // real-time seconds and local offset are kept.
    if (s.fake && s.source == s.fake) {
        s.fake->SetUtcTicks(utcTicks);
    } else {
        s.fake = std::make_shared<FakeClockSource>(utcTicks, 0.0);
        s.source = s.fake;
    }
    return *s.fake;
}

void Clock::Advance(double seconds) {
    std::shared_ptr<FakeClockSource> fake;
    {
        ClockState& s = State();
        std::lock_guard lock(s.mutex);
        // The cast also finds a fake that was installed through SetSource, for which s.fake is
        // empty.
        fake = std::dynamic_pointer_cast<FakeClockSource>(s.source);
        if (!fake) {
            // With no fake installed, one starting at tick 0 replaces the current source.
            s.fake = std::make_shared<FakeClockSource>(0, 0.0);
            s.source = s.fake;
            fake = s.fake;
        }
    }
    fake->Advance(seconds);
}

void Clock::Reset() {
    SetSource(nullptr);
}

} // namespace drift
