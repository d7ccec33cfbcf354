#include "platform/core/Time.h"

#include <chrono>

namespace drift {
namespace {
std::function<double()>& Source() {
    static std::function<double()> s;
    return s;
}
double Monotonic() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
double RawNow() { return Source() ? Source()() : Monotonic(); }
} // namespace

void Time::SetRealtimeSource(std::function<double()> source) {
    Source() = std::move(source);
    realtimeOrigin_ = RawNow();
    originSet_ = true;
    realtime_ = 0;
}

double Time::ReadRealtime() {
    if (!originSet_) { realtimeOrigin_ = RawNow(); originSet_ = true; }
    return RawNow() - realtimeOrigin_;
}

void Time::BeginFrame() {
    ++frameCount_;
    unscaledDelta_ = fixedStep_;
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

FakeClock::FakeClock() {
    Time::SetRealtimeSource([this] { return now_; });
}
FakeClock::~FakeClock() { Time::SetRealtimeSource(nullptr); }

} // namespace drift
