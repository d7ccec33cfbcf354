#pragma once
#include <functional>
#include <memory>

#include "platform/core/Math.h"

// The top HUD and the currency fly-ins as the overlay and the scene switcher
// use them. The HUD sits above the application frame, so the game installs
// the real ones (lobby/hud) with SetCurrent from above; until then there is
// none and the requests go nowhere.
class HudFlow {
public:
    // The HUD's layouts; TopHudManager::HUDType names the same values.
    enum class HUDType : int {
        Splash = 0,
        Login = 1,
        Lobby = 2,
        Garage = 3,
        Dialog = 4,
        RaceLobby = 5,
        Mission = 6,
        Mail = 7,
        LootBox = 8,
        Shop = 9,
        RallyInfo = 10,
        MoneyMove = 11,
        Event = 12,
        BattlePass = 13,
        KVD = 14, // race scenes
    };
    static constexpr int HUDTypeCount = 15;

    virtual ~HudFlow() = default;

    // Top HUD: switch the layout, re-read the currency counters (at once or
    // counted up), show the level and experience.
    virtual void OnHUDChange(HUDType type) = 0;
    virtual void UpdateVirtualCurrency(bool immediately) = 0;
    virtual void UpdateExp() = 0;
    // Currency fly-ins: stop every running one (before every scene change).
    virtual void ClearMoneyTransfer() = 0;
    // Top HUD: slide out over `duration` seconds (0: at once), then `onComplete`; with
    // `closeAll` the side buttons hide too. Refresh the mailbox button's notice badge.
    virtual void DoHide(float duration, std::function<void()> onComplete, bool closeAll) {
        (void)duration, (void)closeAll;
        if (onComplete) onComplete();
    }
    virtual void SetMailBoxNotice() {}
    // Currency fly-ins: forget the shown, not yet granted amounts (the HUD shows the balances).
    virtual void InitFakeCurrency() {}
    // Currency fly-ins, display only (they never change a balance): `amount` gold, gems or
    // loot-box tickets fly from the world point `from` to their box; `showBox` shows the
    // currency's own box, `fakeCurrency` stacks the amount as shown but not yet granted,
    // `cashInAdvance` goes to the HUD's count-up; `onFinish` runs when the icons land.
    virtual void DoGetGold(int amount, drift::Vector3 from, bool showBox, std::function<void()> onFinish,
                           bool fakeCurrency, bool cashInAdvance) {
        (void)amount, (void)from, (void)showBox, (void)onFinish, (void)fakeCurrency, (void)cashInAdvance;
    }
    virtual void DoGetGem(int amount, drift::Vector3 from, bool showBox, std::function<void()> onFinish,
                          bool fakeCurrency, bool cashInAdvance) {
        (void)amount, (void)from, (void)showBox, (void)onFinish, (void)fakeCurrency, (void)cashInAdvance;
    }
    virtual void DoGetTicketLootbox(int amount, drift::Vector3 from, bool showBox, std::function<void()> onFinish,
                                    bool fakeCurrency, bool cashInAdvance) {
        (void)amount, (void)from, (void)showBox, (void)onFinish, (void)fakeCurrency, (void)cashInAdvance;
    }
    // Race tickets fly to the ticket counter; `displayInTicket` shows the counter's own box.
    virtual void DoGetTicket(int amount, drift::Vector3 from, bool displayInTicket, std::function<void()> onFinish) {
        (void)amount, (void)from, (void)displayInTicket, (void)onFinish;
    }

    // The layout the top dialog's kind gives (no dialog: the scene's own layout), applied.
    virtual void OnHUDChange() {}
    // The other notice badges: missions, lobby event, both battle-pass buttons, shop, time reward.
    virtual void UpdateNoticeMission() {}
    virtual void UpdateNoticeLobbyEvent() {}
    virtual void UpdateNoticeLobbyBattlePass() {}
    virtual void UpdateNoticeShop() {}
    virtual void UpdateNoticeTimeReward() {}
    // The bottom bar's race button asked for a ranked search as the race lobby opens: true once.
    virtual bool TakeGoRaceRequest() { return false; }

    // The installed one, or null.
    static HudFlow* Current();
    static void SetCurrent(std::shared_ptr<HudFlow> flow);
};
