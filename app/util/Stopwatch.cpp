/*
 * Adds up real time over several runs: Stop banks the current run in accumulated, and only Reset
 * clears it.
 */
#include "app/util/Stopwatch.h"

#include "platform/core/Time.h"

namespace KelTool {

void Stopwatch::Start() {
    // A repeated Start keeps the first start time.
    if (running) return;
    running = true;
    startedAt = drift::Time::ReadRealtime();
}

void Stopwatch::Stop() {
    if (!running) return;
    accumulated += drift::Time::ReadRealtime() - startedAt;
    running = false;
}

void Stopwatch::Reset() {
    running = false;
    accumulated = 0;
}

double Stopwatch::ElapsedSeconds() const {
    return accumulated + (running ? drift::Time::ReadRealtime() - startedAt : 0.0);
}

} // namespace KelTool
