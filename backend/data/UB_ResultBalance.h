#pragma once
#include <cstdint>
#include <string>

#include "platform/json/JsonRecord.h"

// The result of most server functions: a currency code and its new balance.
struct UB_ResultBalance {
    std::string VirtualCurrency;
    std::int32_t Balance = 0;
};
DRIFT_RECORD(UB_ResultBalance, VirtualCurrency, Balance)
