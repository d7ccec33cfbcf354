#pragma once

namespace KelTool {

// Measures real time between Start and Stop (or now), from the engine's clock.
class Stopwatch {
public:
    void Start();
    void Stop();
    void Reset();
    bool IsRunning() const { return running; }
    double ElapsedSeconds() const;
    long long ElapsedMilliseconds() const { return static_cast<long long>(ElapsedSeconds() * 1000.0); }

private:
    bool running = false;
    double startedAt = 0;
    double accumulated = 0;
};

} // namespace KelTool
