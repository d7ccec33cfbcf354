#include "lobby/hud/TopHudFlow.h"

#include "lobby/hud/MoneyTransfer.h"
#include "lobby/hud/TopHudManager.h"

void TopHudFlow::OnHUDChange(HUDType type) { TopHudManager::Instance()->OnHUDChange(type); }

void TopHudFlow::UpdateVirtualCurrency(bool immediately) {
    TopHudManager::Instance()->UpdateVirtualCurrency(immediately);
}

void TopHudFlow::UpdateExp() { TopHudManager::Instance()->UpdateExp(); }

void TopHudFlow::ClearMoneyTransfer() { MoneyTransfer::Instance()->DoClear(); }

void TopHudFlow::DoHide(float duration, std::function<void()> onComplete, bool closeAll) {
    TopHudManager::Instance()->DoHide(duration, std::move(onComplete), closeAll);
}

void TopHudFlow::SetMailBoxNotice() { TopHudManager::Instance()->SetMailBoxNotice(); }

void TopHudFlow::InitFakeCurrency() { MoneyTransfer::Instance()->InitFakeCurrency(); }
