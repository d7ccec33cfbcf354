#include "lobby/hud/TopHudFlow.h"

#include "lobby/hud/MoneyTransfer.h"
#include "lobby/hud/TopHudManager.h"

void TopHudFlow::OnHUDChange(HUDType type) { TopHudManager::Instance()->OnHUDChange(type); }

void TopHudFlow::UpdateVirtualCurrency(bool immediately) {
    TopHudManager::Instance()->UpdateVirtualCurrency(immediately);
}

void TopHudFlow::UpdateExp() { TopHudManager::Instance()->UpdateExp(); }

void TopHudFlow::ClearMoneyTransfer() { MoneyTransfer::Instance()->DoClear(); }
