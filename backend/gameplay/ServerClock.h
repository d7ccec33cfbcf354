#pragma once
#include <cstdint>

#include "platform/time/Calendar.h"

// The backend clock every daily, monthly and season rule reads: the backend time
// at the last synchronisation plus the whole seconds of real time since, plus the
// developer shift. GameController::ServerTime and ServerDateTime answer from here;
// the synchronisation (GetTime after login and on resume) sets the fields, and so
// do tests.
class ServerClock {
public:
    static inline std::int64_t _modifiedTick = 0;     // developer time shift
    static inline std::int64_t _serverDateTicks = 0;  // backend time at the last synchronisation
    static inline double _sinceStartup = 0;           // real time of the last synchronisation

    // Ticks of 100 ns since 0001-01-01.
    static std::int64_t ServerTime();
    static drift::UtcDate ServerDateTime();
    // Takes the backend's answer: its time is now.
    static void Synchronise(std::int64_t serverTicks);

    static void ResetStatics();
};
