/*
 * Derives the current backend time from the last synchronised ticks and the local real-time clock,
 * without a new request.
 */
#include "backend/gameplay/ServerClock.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/reset/ProcessReset.h"

std::int64_t ServerClock::ServerTime() {
    // Only whole seconds count: 2.9 s after a synchronisation adds 2 s, or 20,000,000 ticks.
    double since = std::floor(drift::Time::realtimeAsDouble() - _sinceStartup);
    // Keeps the clock from falling below the synchronised time when the real-time reading is
    // smaller than the stored one.
    if (since < 0) since = 0;
    return _modifiedTick + _serverDateTicks + static_cast<std::int64_t>(since) * drift::TicksPerSecond;
}

drift::UtcDate ServerClock::ServerDateTime() { return drift::Calendar::FromTicks(ServerTime()); }

void ServerClock::Synchronise(std::int64_t serverTicks) {
    _serverDateTicks = serverTicks;
    _sinceStartup = drift::Time::realtimeAsDouble();
}

void ServerClock::ResetStatics() {
    _modifiedTick = 0;
    _serverDateTicks = 0;
    _sinceStartup = 0;
}
namespace { [[maybe_unused]] const bool registered = drift::ProcessReset::Add(drift::ResetOrder::Services, &ServerClock::ResetStatics); }
