/*
 * Fills a shop card from its shop row and catalog entry and carries a tap through to a recorded
 * purchase. UpdateData must run first, because it binds the product id and the purchase-count map
 * that later methods read. A tap passes the gold, day-limit and catalog checks in PurchaseForGold,
 * then the confirmation box, then the login guard, and ends in PurchaseProduct, which pays, claims
 * the parts and records the result. Those steps answer through callbacks that can outlive the
 * card, so callbacks that touch it hold a Ref and test Get() first.
 */
#include "garage/shopcards/DriftShopCarlItem.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/ToastPopup.h"
#include "app/store/PF_CloudScript.h"
#include "app/store/PF_GameData.h"
#include "app/util/KelConstants.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/shopcards/DriftShopMoneyItem.h"
#include "garage/shopcards/GettingCarEffect.h"
#include "platform/l10n/Localization.h"
#include "platform/time/NumberFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace drift;

namespace {
void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
} // namespace

// Gives 0 both before UpdateData has set the map and for a product without an entry. It uses find
// because operator[] would insert a zero entry into the player's live record.
int DriftShopCarlItem::TodayCount() const {
    if (!_sale) return 0;
    auto it = _sale->find(_productId);
    return it == _sale->end() ? 0 : it->second;
}

void DriftShopCarlItem::UpdateData(const QV_DriftShopItem& shopItemInfo) {
    // SetText switches to the sold-out view but never back, so a card reused for another product
    // needs the count view restored before SetText runs.
    Show(_goCount, true);
    Show(_goSoldOut, false);
    _shopItemInfo = shopItemInfo;
    _sale = &PF_PlayerData::PlayerData.shopData.buyCount;
    _category = shopItemInfo.category;
    _productId = shopItemInfo.productId;
    _amount = shopItemInfo.amount;
    // Needs _sale and _productId from the lines above, since TodayCount looks the one up in the
    // other.
    SetText(TodayCount());
    // Cleared before the catalog lookup, so a product the catalog lacks keeps price 0 and an empty
    // car id instead of the previous product's values.
    _price = 0;
    _priceMoneyType.clear();
    _carId.clear();
    if (textAmount) textAmount->text = shop_cards::AmountText(_amount);
    if (imageProduct) {
        imageProduct->SetSprite(atlasProduct, KelConstants::GetCarName(shopItemInfo.icon));
        imageProduct->SetNativeSize();
    }
    if (textPrice) textPrice->text.clear();
    const CatalogItem* item = PF_GameData::GetCatalogItem(_productId);
    if (!item) return;
    std::tie(_priceMoneyType, _price) = shop_cards::FirstPrice(*item);
    UpdatePrice();
    // The first bundled item is taken as the car; PurchaseProduct later passes this id to
    // BundleCar. It stays empty when the bundle has no items.
    if (item->Bundle && !item->Bundle->BundledItems.empty()) _carId = item->Bundle->BundledItems.front();
}

// Takes the purchases already made and shows those left: with MAX_QUANTITY at 3, a count of 1
// gives "2/3", and a count of 3 swaps the counter for the sold-out mark.
void DriftShopCarlItem::SetText(int count) {
    if (count == MAX_QUANTITY) {
        Show(_goCount, false);
        Show(_goSoldOut, true);
        return;
    }
    if (textCount) textCount->text = std::to_string(MAX_QUANTITY - count) + "/" + std::to_string(MAX_QUANTITY);
}

// A "GC" price of 12000 shows as "12,000" with the icon. Any other code blanks the text and hides
// the icon, while _price keeps its number.
void DriftShopCarlItem::UpdatePrice() {
    const bool gold = _priceMoneyType == "GC";
    if (textPrice) textPrice->text = gold ? NumberFormat::Format(_price, "#,##0") : "";
    Show(goMoneyIcon, gold);
}

// A product without an entry may be bought. A count of 2 still passes, as 3 - 2 leaves 1; a count
// of 3 does not.
bool DriftShopCarlItem::CheckAbleBuy() const {
    if (!_sale) return true;
    auto it = _sale->find(_productId);
    return it == _sale->end() || MAX_QUANTITY - it->second > 0;
}

void DriftShopCarlItem::OnClickProduct() {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    PurchaseForGold();
}

void DriftShopCarlItem::PurchaseForGold() {
    Ref<DriftShopCarlItem> self(this);
    // Gold first: a player short of gold on a sold-out product is told to get gold.
    if (PF_PlayerData::GetMoney("GC") < _price) {
        shop_cards::ShowNotEnough(
            "Notice/str_NotEnoughGold",
            [self] {
                if (auto* card = self.Get(); card && card->onPurchaseClose) card->onPurchaseClose();
            },
            [] { GameController::Instance()->OnClickShopGold(); });
        return;
    }
    if (!CheckAbleBuy()) {
        KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName,
                                             Localization::Translate("Notice/str_BuyLimitDay"), true);
        return;
    }
    // The catalog entry is looked up by id at each step instead of being kept in a member. An
    // unknown id ends the purchase without a message.
    const CatalogItem* item = PF_GameData::GetCatalogItem(_productId);
    if (!item) return;
    shop_cards::ShowConfirm(*item, [self] {
        if (auto* card = self.Get()) card->OnPurchaseConfirm();
    });
}

void DriftShopCarlItem::OnPurchaseConfirm() {
    Ref<DriftShopCarlItem> self(this);
    shop_cards::ConfirmThenBuy([self] {
        if (auto* card = self.Get()) card->PurchaseProduct();
    });
}

void DriftShopCarlItem::PurchaseProduct() {
    const CatalogItem* item = PF_GameData::GetCatalogItem(_productId);
    if (!item) return;
    Ref<DriftShopCarlItem> self(this);
    // Copied by value because the purchase and the claim answer later, when the card may be
    // destroyed or bound to another product. The records must name what was actually paid for.
    const std::string productId = _productId, carId = _carId;
    const int amount = _amount;
    PF_GamePlay::PurchaseStoreItem(*item, StoreId, [self, productId, carId, amount](bool bought) {
        if (!bought) return;
        PF_PlayerData::BundleCar(carId, amount, [self, productId, carId, amount](bool claimed) {
            if (!claimed) {
                // The service holds the parts with the purchase; the card shows and records nothing.
                ToastPopup::PopupData data(Localization::Translate("Notice/str_Notice"),
                                           Localization::Translate("Notice/str_PurchaseFail"), true, nullptr, false,
                                           nullptr, false, nullptr);
                KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
                return;
            }
            DriftShopCarlItem* card = self.Get();
            if (card) {
                // The null parent lets the effect attach itself to the HUD. DoSpawn can return
                // null, in which case the animation is skipped and the records below are still
                // written.
                if (GettingCarEffect* fx = GettingCarEffect::DoSpawn(nullptr, card->gameObject()->transform().position()))
                    fx->DoSpawn(carId, amount);
            }
            // The records do not depend on the card, so a claim that arrives after the shop has
            // closed still counts. The count is raised before SetText, which reads it back through
            // TodayCount.
            PF_PlayerData::PlayerData.shopData.AddBuyCount(productId);
            if (card) card->SetText(card->TodayCount());
            PF_PlayerData::shopManager.AddPurchaseId(productId);
            PF_PlayerData::shopManager.AddCarAmount(carId, amount);
            // Comes last so that the count and both shopManager records are already updated when
            // the player data is sent.
            PF_CloudScript::UpdatePlayerData(nullptr);
        });
        // Runs beside the claim, not after it: the payment has gone through once bought is true,
        // so the HUD balance is reloaded even if the claim then fails.
        PF_PlayerData::GetUserInventory([](bool) {
            if (HudFlow* hud = HudFlow::Current()) hud->UpdateVirtualCurrency(true);
        });
    });
}

// ---- the dormant paths ----

void DriftShopCarlItem::PurchaseForFree() {
    // The price code doubles as a marker currency here: holding at least one unit means the offer
    // can be taken, and no confirmation box is shown.
    if (PF_PlayerData::GetMoney(_priceMoneyType) > 0) OnPurchaseConfirm();
}

// Follows PurchaseForGold but checks the gem balance "GM" and has no day limit.
void DriftShopCarlItem::PurchaseForGoldTicket() {
    Ref<DriftShopCarlItem> self(this);
    if (PF_PlayerData::GetMoney("GM") < _price) {
        shop_cards::ShowNotEnough(
            "Notice/str_NotEnoughGem",
            [self] {
                if (auto* card = self.Get(); card && card->onPurchaseClose) card->onPurchaseClose();
            },
            [] { GameController::Instance()->OnClickShopGem(); });
        return;
    }
    const CatalogItem* item = PF_GameData::GetCatalogItem(_productId);
    if (!item) return;
    shop_cards::ShowConfirm(*item, [self] {
        if (auto* card = self.Get()) card->OnPurchaseConfirm();
    });
}

void DriftShopCarlItem::PurchaseForTicket() {
    GameController* game = GameController::Instance();
    if (!game->IsRewardVideoAvailable()) {
        KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName,
                                             Localization::Translate("Notice/str_NotReady"), true);
        return;
    }
    Ref<DriftShopCarlItem> self(this);
    game->ShowRewardAD([self](bool watched) {
        DriftShopCarlItem* card = self.Get();
        if (!watched || !card) return;
        if (card->onPurchaseByAd) card->onPurchaseByAd();
        // The grant answers later still, so the Ref is resolved a second time inside its callback
        // instead of reusing card.
        PF_PlayerData::GrantTicket(true, [self] {
            DriftShopCarlItem* granted = self.Get();
            if (!granted) return;
            if (HudFlow* hud = HudFlow::Current())
                hud->DoGetTicket(granted->_amount, shop_cards::WorldOf(granted, granted->imageProduct),
                                 shop_cards::TicketDisplayInCounter(), nullptr);
            if (granted->onPurchaseClose) granted->onPurchaseClose();
        });
    });
}

// Counts down to the recharge time of the price currency, once a second, and ends at once if that
// currency has no recharge entry. The code is copied so that the currency stays the same across
// the waits.
Routine DriftShopCarlItem::IETimeUpdate() {
    const std::string code = _priceMoneyType;
    auto it = PF_PlayerData::userVirtualCurrencyRechargeTimes.find(code);
    if (it == PF_PlayerData::userVirtualCurrencyRechargeTimes.end()) co_return;
    std::int64_t remaining = it->second.RechargeTime.ticks - ServerClock::ServerTime();
    for (;;) {
        // One second is 10,000,000 ticks and is taken off before the first display: 25,000,000
        // ticks left shows "00:00:01", then "00:00:00", and the third pass goes below 100 and
        // marks the offer free.
        remaining -= 10'000'000;
        if (remaining < 100) {
            PF_PlayerData::SetFreeMoney(code);
            if (textPrice) textPrice->text = Localization::Translate("Shop/str_Free");
            co_return;
        }
        if (textPrice) textPrice->text = shop_cards::HoursMinutesSeconds(remaining);
        co_await Seconds(1);
    }
}
