/*
 * Shows a bundle priced in gems and sells it through the same boxes and login guard as the other
 * shop cards. UpdateData stores the product id and price, OnClickProduct checks the gem balance
 * against that price, and OnPurchaseConfirm buys by product id. After the confirmation the card
 * itself is no longer needed: the result is reported by a toast and by an event that tells the
 * rest of the game to refresh the account.
 */
#include "garage/shopcards/DriftShopTodaydealItem.h"

#include <tuple>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/GameplayChannels.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/store/PF_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/shopcards/DriftShopMoneyItem.h"
#include "platform/l10n/Localization.h"
#include "platform/time/NumberFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace drift;

void DriftShopTodaydealItem::UpdateData(const QV_DriftShopItem& shopItemInfo) {
    _productId = shopItemInfo.productId;
    // Reset first, because UpdatePrice stores a price only for "GM" and the lookup below may find
    // no item.
    _price = 0;
    if (imageProduct) {
        imageProduct->SetSprite(atlasProduct, shopItemInfo.icon);
        imageProduct->SetNativeSize();
    }
    const CatalogItem* item = PF_GameData::GetCatalogItem(_productId);
    if (!item) return;
    auto [code, price] = shop_cards::FirstPrice(*item);
    UpdatePrice(code, price);
    // Only the number of the first bundled currency is used; its code is dropped, so 500 shows as
    // "x 500" whatever the currency is.
    amount = shop_cards::FirstCurrency(*item).second;
    if (textAmount) textAmount->text = shop_cards::AmountText(amount);
}

void DriftShopTodaydealItem::UpdatePrice(const std::string& code, int price) {
    if (code == "GM") {
        _price = price;
        if (textPrice) textPrice->text = NumberFormat::Format(price, "#,##0");
    } else if (textPrice) {
        textPrice->text.clear();
    }
}

void DriftShopTodaydealItem::OnClickProduct() {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    if (PF_PlayerData::GetMoney("GM") < _price) {
        // No close callback is passed, so accepting the box goes straight to the gem shop.
        shop_cards::ShowNotEnough("Notice/str_NotEnoughGem", nullptr,
                                  [] { GameController::Instance()->OnClickShopGem(); });
        return;
    }
    const CatalogItem* item = PF_GameData::GetCatalogItem(_productId);
    if (!item) return;
    Ref<DriftShopTodaydealItem> self(this);
    shop_cards::ShowConfirm(*item, [self] {
        if (auto* card = self.Get()) card->OnPurchaseConfirm();
    });
}

void DriftShopTodaydealItem::OnPurchaseConfirm() {
    // The id is captured instead of the card, so the purchase finishes even if the card is
    // destroyed while the login guard is answering.
    const std::string productId = _productId;
    shop_cards::ConfirmThenBuy([productId] {
        const CatalogItem* item = PF_GameData::GetCatalogItem(productId);
        if (!item) return;
        // Translated now and captured as text, so the purchase callback does not depend on the
        // catalog pointer staying valid.
        const std::string name = Localization::Translate(item->DisplayName.value_or(""));
        PF_GamePlay::PurchaseStoreItem(*item, StoreId, [name](bool bought) {
            if (!bought) return;
            KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName, name, true);
            // The toast appears as soon as the purchase succeeds, but the refresh event waits for
            // a successful reload so that listeners do not read old balances.
            PF_PlayerData::GetUserInventory([](bool ok) {
                if (ok) OverlayChannel::RaiseGameplayEvent(PF_GamePlay::GameplayEventTypes::RefreshAccountInfo, "Immediately");
            });
        });
    });
}
