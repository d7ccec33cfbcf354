#pragma once
#include "app/overlay/HudFlow.h"

// The overlay's and the scene switcher's way to the top HUD and the currency
// fly-ins: each request goes to the scene's TopHudManager and MoneyTransfer
// (created when there is none yet). The game installs it with
// HudFlow::SetCurrent.
class TopHudFlow : public HudFlow {
public:
    void OnHUDChange(HUDType type) override;
    void UpdateVirtualCurrency(bool immediately) override;
    void UpdateExp() override;
    void ClearMoneyTransfer() override;
    void OnHUDChange() override;
    void DoHide(float duration, std::function<void()> onComplete, bool closeAll) override;
    void SetMailBoxNotice() override;
    void UpdateNoticeMission() override;
    void UpdateNoticeLobbyEvent() override;
    void UpdateNoticeLobbyBattlePass() override;
    void UpdateNoticeShop() override;
    void UpdateNoticeTimeReward() override;
    bool TakeGoRaceRequest() override;
    void InitFakeCurrency() override;
    void DoGetGold(int amount, drift::Vector3 from, bool showBox, std::function<void()> onFinish, bool fakeCurrency,
                   bool cashInAdvance) override;
    void DoGetGem(int amount, drift::Vector3 from, bool showBox, std::function<void()> onFinish, bool fakeCurrency,
                  bool cashInAdvance) override;
    void DoGetTicketLootbox(int amount, drift::Vector3 from, bool showBox, std::function<void()> onFinish,
                            bool fakeCurrency, bool cashInAdvance) override;
    void DoGetTicket(int amount, drift::Vector3 from, bool displayInTicket, std::function<void()> onFinish) override;
};
