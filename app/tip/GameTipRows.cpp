#include "app/tip/GameTipRows.h"

#include "app/data/DataTable.h"

// The rows live in the data table's singleton, so the process reset clears them with its slot.
const std::vector<data_GameTip>& GameTipRows::Get() { return DataTable::Instance()->gameTipList(); }

void GameTipRows::Set(std::vector<data_GameTip> rows) { DataTable::Instance()->data.gameTipList = std::move(rows); }
