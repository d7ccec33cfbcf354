#pragma once
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

// Title data "WiteList": the display names let in during maintenance (by
// default one empty entry). `mainTenance` is stored, spelled so, and not read.
struct QV_WhiteListData {
    bool mainTenance = false;
    std::vector<std::string> whiteList{""};
};
DRIFT_RECORD(QV_WhiteListData, mainTenance, whiteList)
