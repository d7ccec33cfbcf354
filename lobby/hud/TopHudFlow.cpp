/*
 * Passes HUD requests on to the objects that carry them out and keeps no state of its own.
 * Display, notice and hide calls go to TopHudManager, fly-ins and their clean-up to MoneyTransfer,
 * and the race request to a static call on BottomHud. The instance is looked up anew on each call,
 * so no pointer is held between calls.
 */
#include "lobby/hud/TopHudFlow.h"

#include "lobby/hud/BottomHud.h"
#include "lobby/hud/MoneyTransfer.h"
#include "lobby/hud/TopHudManager.h"

void TopHudFlow::OnHUDChange(HUDType type) { TopHudManager::Instance()->OnHUDChange(type); }

void TopHudFlow::UpdateVirtualCurrency(bool immediately) {
    TopHudManager::Instance()->UpdateVirtualCurrency(immediately);
}

void TopHudFlow::UpdateExp() { TopHudManager::Instance()->UpdateExp(); }

// Leaves the stacked fake amounts in place; only InitFakeCurrency below resets them, so a full
// reset needs both calls.
void TopHudFlow::ClearMoneyTransfer() { MoneyTransfer::Instance()->DoClear(); }

void TopHudFlow::OnHUDChange() { TopHudManager::Instance()->OnHUDChange(); }

void TopHudFlow::DoHide(float duration, std::function<void()> onComplete, bool closeAll) {
    TopHudManager::Instance()->DoHide(duration, std::move(onComplete), closeAll);
}

void TopHudFlow::SetMailBoxNotice() { TopHudManager::Instance()->SetMailBoxNotice(); }
void TopHudFlow::UpdateNoticeMission() { TopHudManager::Instance()->UpdateNoticeMission(); }
void TopHudFlow::UpdateNoticeLobbyEvent() { TopHudManager::Instance()->UpdateNoticeLobbyEvent(); }
void TopHudFlow::UpdateNoticeLobbyBattlePass() { TopHudManager::Instance()->UpdateNoticeLobbyBattlePass(); }
void TopHudFlow::UpdateNoticeShop() { TopHudManager::Instance()->UpdateNoticeShop(); }
void TopHudFlow::UpdateNoticeTimeReward() { TopHudManager::Instance()->UpdateNoticeTimeReward(); }
bool TopHudFlow::TakeGoRaceRequest() { return BottomHud::TakeGoRaceRequest(); }
void TopHudFlow::InitFakeCurrency() { MoneyTransfer::Instance()->InitFakeCurrency(); }

// In the fly-ins showBox arrives as display: true aims the icons at the transfer's own box and
// runs its counter, false prefers the HUD's icon while that is active.
void TopHudFlow::DoGetGold(int amount, drift::Vector3 from, bool showBox, std::function<void()> onFinish,
                           bool fakeCurrency, bool cashInAdvance) {
    MoneyTransfer::Instance()->DoGetGold(amount, from, showBox, std::move(onFinish), fakeCurrency, cashInAdvance);
}

void TopHudFlow::DoGetGem(int amount, drift::Vector3 from, bool showBox, std::function<void()> onFinish,
                          bool fakeCurrency, bool cashInAdvance) {
    MoneyTransfer::Instance()->DoGetGem(amount, from, showBox, std::move(onFinish), fakeCurrency, cashInAdvance);
}

void TopHudFlow::DoGetTicketLootbox(int amount, drift::Vector3 from, bool showBox, std::function<void()> onFinish,
                                    bool fakeCurrency, bool cashInAdvance) {
    MoneyTransfer::Instance()->DoGetTicketLootbox(amount, from, showBox, std::move(onFinish), fakeCurrency,
                                                  cashInAdvance);
}
// Tickets take no fake or advance flag; MoneyTransfer passes false for both, so the flight ends
// with a refresh from the real count.
void TopHudFlow::DoGetTicket(int amount, drift::Vector3 from, bool displayInTicket, std::function<void()> onFinish) {
    MoneyTransfer::Instance()->DoGetTicket(amount, from, displayInTicket, std::move(onFinish));
}
