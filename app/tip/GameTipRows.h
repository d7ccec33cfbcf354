#pragma once
#include <vector>

#include "backend/data/data_GameTip.h"

// Where the game tips come from: the hint rows of the local data table. Until
// the data table serves them the list is empty (tests fill it with Set).
class GameTipRows {
public:
    static const std::vector<data_GameTip>& Get();
    static void Set(std::vector<data_GameTip> rows);
    static void Reset() { Set({}); }
};
