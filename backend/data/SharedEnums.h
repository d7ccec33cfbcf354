#pragma once

// Enums that rows of the local data table share with the screens that own
// them: SystemOption::LanguageType and BattlePassPopup::BattlePassType /
// InfoListType and DriftShop::ProductCategory are these very types (the records
// sit below those screens).
struct GameEnums {
    // The languages a player can choose.
    enum class LanguageType : int {
        None = 0,
        English = 1,
        Korean = 2,
        Japanese = 3,
        Simplified = 4,
        Traditional = 5,
        Russian = 6,
        French = 7,
        Spanish = 8,
        Portuguese = 9,
        German = 10,
        MAX = 11,
    };
    // The battle pass of league points and the pass of wins.
    enum class BattlePassType : int { LeaguePoint = 0, WinPoint = 1, None = 2 };
    // The battle-pass dialog's argument (BattlePassPopup::PopupData): the pass shown first.
    struct BattlePassPopupData {
        BattlePassType type = BattlePassType::LeaguePoint;
    };
    // Which of the three tier lists of each pass a row belongs to.
    enum class InfoListType : int {
        LeaguePoint1 = 0,
        WinPoint1 = 1,
        LeaguePoint2 = 2,
        WinPoint2 = 3,
        LeaguePoint3 = 4,
        WinPoint3 = 5,
    };
    // The shop's product rows; a catalog bundle's "category" text names one.
    enum class ProductCategory : int {
        Hotdeal = 0,
        LimitedDeal = 1,
        Car = 2,
        Gem = 3,
        Gold = 4,
        Max = 5,
        Limited = 6,
        Todaydeal = 7,
        Ticket = 8,
    };
};
