#pragma once
#include <string>

// The arithmetic of a race's outcome, apart from the flow that applies it.
class RaceResultRules {
public:
    // The rival's record when there is no rival recording: the player cannot win.
    static constexpr int NoRivalRecord = 1200000;
    // The rival's league points when it has no leaderboard entry.
    static constexpr int NoRivalEntryPoints = 1100;

    // League points of a ranked race: a win (mine > rival) earns winPoint, a
    // loss (a tie included) costs losePoint, each scaled in double by the
    // single-precision 1.2 or 0.8 by the rivals' league points: up for a win
    // over a higher-ranked rival or a loss to a lower-ranked one. Wins are cut
    // down, losses taken up to the next whole number.
    static int LeaguePoints(int mine, int rival, int myLP, int rivalLP, int winPoint, int losePoint);
    // ExpBase + (DriftToExp × drift, to the nearest integer, halves to even).
    static int Experience(int expBase, float driftToExp, int drift);
    // 3 under master, 2 under pro, else 1 (times in seconds).
    static int Grade(float recordTime, float master, float pro);
    // "bad" below 200 m of drift, "perfect" from 350 m, else "good".
    static std::string PlayGrade(int drift);
};
