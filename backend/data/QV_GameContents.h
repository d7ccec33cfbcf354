#pragma once
#include <string>

#include "platform/json/JsonRecord.h"

// Title data "GameContents": economy and tuning constants. A missing key keeps
// its default; several fields are stored but read by nobody.
struct QV_GameContents {
    std::string arDate;              // end of the pre-registration event (a date text)
    int TrackOffset = 6;             // added to the rally day before taking it modulo the track count
    int TrackCount = 7;
    int HotdealOffset = 1;
    bool ShowRedeem = true;
    int DriftGood = 180;             // nitro of one drift from which it counts as good
    int DriftGreat = 240;
    int DriftPerfect = 320;
    int TutorialCount = 12;
    float DriftToGold = 1.76f;       // gold per unit of drift distance
    float RaceResultBasicReward = 340;
    int RaceResultVictoryReward = 420;
    int RaceResultDefeatReward = 240;
    float BuffBonus = 1.4f;          // extra part levels shown for a boosted car
    int LBIndex = 6;                 // loot-box quantity indices a random grant draws from
    int MaxRank = 1000;              // positions above it count as unranked
    int ExpBase = 10;                // experience of every finished race
    float DriftToExp = 0.1f;         // experience per unit of drift distance
    int RecordVersion = 3;           // version of new race recordings
    std::string appVersion_android = "1.1.1";   // lowest accepted app version
    std::string appVersion_ios = "1.1.1";
    std::string carLootBoxPickup = "car_065";   // car shown for the pick-up loot box
    int seasonDate = 202303;         // league season, year × 100 + month
    int adWatchDelay = 60;           // minutes a free offer bought with an ad stays locked

    const std::string& appVersion() const { return appVersion_android; }
};
DRIFT_RECORD(QV_GameContents, arDate, TrackOffset, TrackCount, HotdealOffset, ShowRedeem, DriftGood, DriftGreat,
             DriftPerfect, TutorialCount, DriftToGold, RaceResultBasicReward, RaceResultVictoryReward,
             RaceResultDefeatReward, BuffBonus, LBIndex, MaxRank, ExpBase, DriftToExp, RecordVersion,
             appVersion_android, appVersion_ios, carLootBoxPickup, seasonDate, adWatchDelay)
