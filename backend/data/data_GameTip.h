#pragma once
#include <string>

#include "platform/json/JsonRecord.h"

// A hint row of the local data table: its id and its localisation key, which
// also names its category (the game shows the "Garage" ones).
struct data_GameTip {
    int id = 0;
    std::string alias;
};
DRIFT_RECORD(data_GameTip, id, alias)
