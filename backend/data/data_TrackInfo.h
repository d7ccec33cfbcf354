#pragma once
#include <string>
#include <vector>

#include "platform/json/JsonRecord.h"

// A track row of the local data table: the race scene's name, the statistic
// key of the track's record (`lbKey`), the user-data key of the uploaded
// replay (`rpKey`), the race camera's daily angles and whether the track has
// see-through road obstacles.
struct data_TrackInfo {
    int id = 0;
    std::string trackName;
    std::string titleAlias;
    std::string lbKey;
    std::string rpKey;
    std::string coverPath;
    std::string minimapName;
    float length = 0;
    std::vector<float> angleList;
    bool obstacle = false;
};
DRIFT_RECORD(data_TrackInfo, id, trackName, titleAlias, lbKey, rpKey, coverPath, minimapName, length, angleList,
             obstacle)
