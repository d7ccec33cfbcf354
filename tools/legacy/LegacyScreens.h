#pragma once
#include "platform/core/Core.h"

class LevelUpRewardItem;
class RacingReportExp;
class GameTutor;
class RaceLobbySelectMap;
class RaceLobbyRallyListItem;
class ShopProductListItemCash;
class ShopProductListItem_CashItem;

// The developer scene "LegacyScreens" (`drift --tool-scene LegacyScreens` in a developer build):
// the eight legacy screens on placeholder layouts: a reward cell, the report's experience bar,
// the fixed drift lesson's panel, the spin prompt (a dialog by name), the rally map, five days
// of the rally calendar and the two shop product cells. Each builder makes one screen under a
// parent, wired as the scene wires it; tests build single screens with them.
class LegacyScreens {
public:
    static constexpr const char* SceneName = "LegacyScreens";
    static void Register();
    static void RegisterTemplates(); // the spin prompt dialog
    static void BuildScene();

    static LevelUpRewardItem* BuildRewardItem(drift::Transform& parent, drift::Vector2 pos);
    static RacingReportExp* BuildReportExp(drift::Transform& parent, drift::Vector2 pos);
    static GameTutor* BuildGameTutor(drift::Transform& parent);
    static RaceLobbySelectMap* BuildSelectMap(drift::Transform& parent, drift::Vector2 pos);
    static RaceLobbyRallyListItem* BuildRallyItem(drift::Transform& parent, drift::Vector2 pos);
    static ShopProductListItemCash* BuildShopCell(drift::Transform& parent, drift::Vector2 pos);
    static ShopProductListItem_CashItem* BuildShopItem(drift::Transform& parent, drift::Vector2 pos);
};
