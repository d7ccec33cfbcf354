#pragma once
#include <cstdint>

#include "platform/json/JsonRecord.h"

// Read-only user data "LoginTracker", written only by server functions: the number of the
// account's current login.
struct QV_LoginTracker {
    std::int32_t loginTracker = 0;
};
DRIFT_RECORD(QV_LoginTracker, loginTracker)
