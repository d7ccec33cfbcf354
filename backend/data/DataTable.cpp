/*
 * Owns the one table of the process and answers lookups on it by scanning rows in order until the
 * first match.
 */
#include "backend/data/DataTable.h"

#include "platform/reset/ProcessReset.h"

#include <algorithm>

namespace {
DataTable& Table() {
    static DataTable table;
    return table;
}
} // namespace

DataTable* DataTable::Instance() { return &Table(); }

const data_TrackInfo* DataTable::GetTrack(int id) const {
    for (const auto& t : trackInfoList)
        if (t.id == id) return &t;
    return nullptr;
}

// Assigns in place: pointers from `Instance()` stay valid, but row pointers from `GetTrack` do
// not.
void DataTable::Reset() { Table() = DataTable{}; }

std::optional<data_LeagueTierInfo> data_LeagueTierInfo::GetTierInfo(int points) {
    // Negative points count as 0, so -5 finds the tier whose inclusive range holds 0.
    const int p = std::max(0, points);
    for (const auto& row : DataTable::Instance()->leagueTierInfoList)
        if (p >= row.minValue && p <= row.maxValue) return row;
    return std::nullopt;
}

[[maybe_unused]] const bool resetRegistered = drift::ProcessReset::Add(drift::ResetOrder::Services, &DataTable::Reset);
