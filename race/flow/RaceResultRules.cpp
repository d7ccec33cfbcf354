/*
 * Turns the raw results of a race into points, experience and grades; the four functions hold no
 * state and don't call one another.
 */
#include "race/flow/RaceResultRules.h"

#include <cmath>

namespace {
constexpr double Up = static_cast<double>(1.2f);   // 1.2000000476837158
constexpr double Down = static_cast<double>(0.8f); // 0.800000011920929
} // namespace

int RaceResultRules::LeaguePoints(int mine, int rival, int myLP, int rivalLP, int winPoint, int losePoint) {
    const int diff = rivalLP - myLP;
    double w = 1, l = 1;
    if (diff >= 1) {
        w = Up;
        l = Down;
    } else if (diff <= -1) {
        w = Down;
        l = Up;
    }
    // The factors lie slightly above 1.2 and 0.8, and the rounding shows it: with base points of
    // 10, a loss to a lower-ranked rival is 10 × 1.2000000477, taken up to 13, while a win over a
    // higher-ranked one cuts the same product down to 12.
    if (rival >= mine) return -static_cast<int>(std::ceil(static_cast<double>(losePoint) * l));
    return static_cast<int>(std::floor(static_cast<double>(winPoint) * w));
}

int RaceResultRules::Experience(int expBase, float driftToExp, int drift) {
    const float share = driftToExp * static_cast<float>(drift);
    return expBase + static_cast<int>(std::nearbyint(share));
}

int RaceResultRules::Grade(float recordTime, float master, float pro) {
    if (recordTime < master) return 3;
    if (recordTime < pro) return 2;
    return 1;
}

std::string RaceResultRules::PlayGrade(int drift) {
    if (drift < 200) return "bad";
    if (drift >= 350) return "perfect";
    return "good";
}
