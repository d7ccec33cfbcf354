#pragma once
#include <cstdint>

#include "platform/json/JsonRecord.h"

// The result of the server function "GoodMorning": the number of the login just made and the
// maintenance switch for each platform.
struct QV_Result_GoodMorning {
    std::int32_t loginTracker = 0;
    bool mainTenanceIos = false;
    bool mainTenanceAos = false;
};
DRIFT_RECORD(QV_Result_GoodMorning, loginTracker, mainTenanceIos, mainTenanceAos)
