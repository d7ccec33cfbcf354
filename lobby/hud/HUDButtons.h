#pragma once
#include <functional>

#include "platform/core/Core.h"

class LootBoxButton;
class SaleContoller;
class LootBoxButtonFree;
class PlatformSignin;
class LobbyEventButton;
class BattlePassLPButton;
class BattlePassWPButton;
class TicketStation;

// The lobby's side button bar: eight slots (a container and a parent each), filled with buttons
// from the "LobbyUI" pool. Buttons stay spawned across layouts (their containers hide) until
// HideAll or the race time returns them.
class HUDButtons : public drift::Component {
public:
    drift::GameObject *_goParentLootBox = nullptr, *_goParentSale = nullptr, *_goParentLootBoxFree = nullptr,
                      *_goParentPlatformSignin = nullptr, *_goLobbyEvent = nullptr, *_goBattlePassLP = nullptr,
                      *_goBattlePassWP = nullptr, *_goParentTicketStation = nullptr;
    drift::Transform *_parentLootBox = nullptr, *_parentSale = nullptr, *_parentLootBoxFree = nullptr,
                     *_parentPlatformSignin = nullptr, *_parentLobbyEvent = nullptr, *_parentBattlePassLP = nullptr,
                     *_parentBattlePassWP = nullptr, *_parentTicketStation = nullptr;

    drift::Ref<LootBoxButton> _lootBoxButton;
    drift::Ref<SaleContoller> _saleController;
    drift::Ref<LootBoxButtonFree> _lootBoxButtonFree;
    drift::Ref<PlatformSignin> _platformSignin;
    drift::Ref<LobbyEventButton> _LobbyEventButton;
    drift::Ref<BattlePassLPButton> _battlePassLPButton;
    drift::Ref<BattlePassWPButton> _battlePassWPButton;
    drift::Ref<TicketStation> _ticketStation;

    // Spawns what is missing and shows the slots: loot box, sale, free box, attendance event,
    // both passes, the account link (only while needed); never the ticket station.
    void OnShowAll();
    void HideAll();
    // Returns every spawned button to "LobbyUI": loot box, sale, ticket station, free box,
    // account link, attendance event, both passes.
    void OnHideAll();
    void HandleRaceTime(bool isOn) { isOn ? OnHideAll() : OnShowAll(); }
    void HandleLobby(bool) { OnShowAll(); }
    void HandleGarage(bool) { HideContainers(); }
    void HandlePage(bool) { HideContainers(); }
    void HandleRaceLobby(bool) { HideContainers(); }
    void HandleShop(bool) { HideContainers(); }
    void HandleLootBox(bool) { HideContainers(); }
    void UpdateSaleItem();
    void InActiveSale();
    void UpdateNoticeLootBox();
    void UpdateLobbyEvent();
    void UpdateBattlePass();
    void PlatformSigninHide();
    void LootBoxButtonFree_ClickNotify();

private:
    void HideContainers();
};
