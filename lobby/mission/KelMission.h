#pragma once

#include "backend/data/data_GameData.h"

// The missions dialog. So far its target look-up, which the progress record's
// mission sort reads too.
class KelMission {
public:
    // The mission's target value (`qualify` of its row); 1000 without a row.
    static int GetMissionQualify(int id) { return data_MissionInfo::GetQualify(id); }
};
