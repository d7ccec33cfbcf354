#pragma once
#include <vector>

#include "backend/data/data_GameTip.h"

// Where the game tips come from: the hint rows of the local data table
// (DataTable's gameTipList). Tests may put rows of their own there with Set.
class GameTipRows {
public:
    static const std::vector<data_GameTip>& Get();
    static void Set(std::vector<data_GameTip> rows);
    static void Reset() { Set({}); }
};
