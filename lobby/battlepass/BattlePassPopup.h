#pragma once
#include "backend/data/SharedEnums.h"

// The battle-pass dialog. So far only its two kinds: the pass of league points
// and the pass of wins (also the type of the data table's pass rows), and which
// of the three tier lists of each a row belongs to.
class BattlePassPopup {
public:
    using BattlePassType = GameEnums::BattlePassType;
    using InfoListType = GameEnums::InfoListType;
    // The dialog's argument: `type`, the pass shown first.
    using PopupData = GameEnums::BattlePassPopupData;
};
