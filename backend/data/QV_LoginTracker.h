#pragma once
#include <cstdint>
#include <string>

#include "platform/json/JsonRecord.h"

// Read-only user data "LoginTracker", written only by server functions: the number of the
// account's current login.
struct QV_LoginTracker {
    std::int32_t loginTracker = 0;
};
DRIFT_RECORD(QV_LoginTracker, loginTracker)

// The result of the server function "GoodMorning": the number of the login just made and the
// maintenance switch for each platform.
struct QV_Result_GoodMorning {
    std::int32_t loginTracker = 0;
    bool mainTenanceIos = false;
    bool mainTenanceAos = false;
};
DRIFT_RECORD(QV_Result_GoodMorning, loginTracker, mainTenanceIos, mainTenanceAos)

// The result of most server functions: a currency code and its new balance.
struct UB_ResultBalance {
    std::string VirtualCurrency;
    std::int32_t Balance = 0;
};
DRIFT_RECORD(UB_ResultBalance, VirtualCurrency, Balance)
