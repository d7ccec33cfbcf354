#pragma once

// The battle-pass dialog. So far only its two kinds: the pass of league points
// and the pass of wins (also the type of the data table's pass rows), and which
// of the three tier lists of each a row belongs to.
class BattlePassPopup {
public:
    enum class BattlePassType : int { LeaguePoint = 0, WinPoint = 1, None = 2 };
    enum class InfoListType : int {
        LeaguePoint1 = 0,
        WinPoint1 = 1,
        LeaguePoint2 = 2,
        WinPoint2 = 3,
        LeaguePoint3 = 4,
        WinPoint3 = 5,
    };
};
