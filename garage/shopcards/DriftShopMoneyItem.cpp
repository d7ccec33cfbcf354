/*
 * Provides the helpers shared by the shop cards and runs the card that sells currency packs, free
 * offers and tickets. UpdateData reads two codes from the catalog that steer everything after it:
 * _priceMoneyType decides how the price looks and whether the offer is free, and _vcProductType
 * decides which purchase path a tap takes and which counter the reward flies to. Store purchases
 * go through OnPurchaseConfirm to PurchaseProduct, while tickets are granted after a rewarded
 * video. Two routines tick once a second, one for the free offer's recharge and one for the
 * video's cool-down, and each has a handle so it can be stopped before a restart.
 */
#include "garage/shopcards/DriftShopMoneyItem.h"

#include <cstdio>
#include <tuple>

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/dialog/KelDialogManager.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/InstanceToastPopup.h"
#include "app/popup/ToastPopup.h"
#include "app/settings/SystemOption.h"
#include "app/store/PF_GameData.h"
#include "backend/analytics/MarlAnalytics.h"
#include "backend/data/QV_Data.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/TicketChargeUpdate.h"
#include "platform/l10n/Localization.h"
#include "platform/pool/Pools.h"
#include "platform/core/SceneManager.h"
#include "platform/time/NumberFormat.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace drift;

namespace {
// Ticks in one second. Recharge times, the saved ad time and ServerTime are all combined in this
// unit.
constexpr std::int64_t kSecond = 10'000'000;

void SetText(Text* t, const std::string& s) {
    if (t) t->text = s;
}
void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
} // namespace

namespace shop_cards {

// An item can list several prices; the one its container yields first is used. The empty code
// returned for an unpriced item matches none of the currency codes the cards compare against.
std::pair<std::string, int> FirstPrice(const CatalogItem& item) {
    if (item.VirtualCurrencyPrices.empty()) return {"", 0};
    const auto& first = *item.VirtualCurrencyPrices.begin();
    return {first.first, static_cast<int>(first.second)};
}

std::pair<std::string, int> FirstCurrency(const CatalogItem& item) {
    if (!item.Bundle || item.Bundle->BundledVirtualCurrencies.empty()) return {"", 0};
    const auto& first = *item.Bundle->BundledVirtualCurrencies.begin();
    return {first.first, static_cast<int>(first.second)};
}

std::string AmountText(int amount) { return "x " + NumberFormat::Format(amount, "#,##0"); }

// The item name is translated before it goes into the message. An item without a display name
// passes an empty key.
void ShowConfirm(const CatalogItem& item, std::function<void()> accept) {
    ToastPopup::PopupData data(Localization::Translate("Notice/str_Notice"),
                               Localization::Format(Localization::Translate("Notice/str_PurchaseConfirm"),
                                                    Localization::Translate(item.DisplayName.value_or(""))),
                               true, std::move(accept), true, nullptr, true, nullptr);
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
}

void ShowNotEnough(const std::string& messageKey, std::function<void()> close, std::function<void()> openShop) {
    ToastPopup::PopupData data(Localization::Translate("Notice/str_Notice"), Localization::Translate(messageKey),
                               [close, openShop] {
                                   if (close) close();
                                   if (openShop) openShop();
                               },
                               nullptr);
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, data, true);
}

bool TicketDisplayInCounter() { return SceneManager::GetActiveScene().name != "ScMainLobby"; }

// The image may be unset on a card, in which case the card's own position is the starting point.
Vector3 WorldOf(Component* c, Image* image) {
    if (image) return image->gameObject()->transform().position();
    return c->gameObject()->transform().position();
}

// Whole seconds are split after truncation: 37,250,000,000 ticks are 3,725 seconds, which gives
// "01:02:05". Hours are taken modulo 24, so full days are not shown.
std::string HoursMinutesSeconds(std::int64_t ticks) {
    const std::int64_t seconds = ticks / kSecond;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

void ConfirmThenBuy(std::function<void()> buy) { PF_PlayerData::UpdateLoginTracker(true, std::move(buy)); }

} // namespace shop_cards

void DriftShopMoneyItem::UpdateData(const QV_DriftShopItem& shopItemInfo) {
    // UpdatePrice only ever turns the ad icon on, so it has to be switched off here before the
    // card takes a new product.
    Show(goADIcon, false);
    _category = shopItemInfo.category;
    _productId = shopItemInfo.productId;
    _amount = 0;
    _price = 0;
    _priceMoneyType.clear();
    _vcProductType.clear();
    // A first setting by category. When the catalog has the item, UpdatePrice overrides it for
    // every price code except "AD", which leaves this icon alone.
    Show(goMoneyIcon, _category == GameEnums::ProductCategory::Gold);
    if (imageProduct) {
        imageProduct->SetSprite(atlasProduct, shopItemInfo.icon);
        imageProduct->SetNativeSize();
    }
    SetText(textAmount, "");
    SetText(textPrice, "");
    if (const CatalogItem* item = PF_GameData::GetCatalogItem(_productId)) {
        std::tie(_priceMoneyType, _price) = shop_cards::FirstPrice(*item);
        UpdatePrice();
        std::tie(_vcProductType, _amount) = shop_cards::FirstCurrency(*item);
        SetText(textAmount, shop_cards::AmountText(_amount));
    }
    // The discount arrives as text, where "0" and an empty string both mean none; "30" is shown as
    // "30%".
    const bool discount = shopItemInfo.dc != "0" && !shopItemInfo.dc.empty();
    Show(goDCInfo, discount);
    if (discount) SetText(textDCInfo, shopItemInfo.dc + "%");
    // Ticket packs may still be in their cool-down, so AdWait decides when the button works. Other
    // products get the button enabled at once, since an earlier ticket may have left it disabled.
    if (_vcProductType == "TK") CheckTimer();
    else SetActive();
}

// The price code picks the look: "GM" a number with the icon, "AD" the get label with the ad icon,
// and the free codes either the free label or a countdown.
void DriftShopMoneyItem::UpdatePrice() {
    if (_priceMoneyType == "GM") {
        SetText(textPrice, NumberFormat::Format(_price, "#,##0"));
        Show(goMoneyIcon, true);
    } else if (_priceMoneyType == "AD") {
        SetText(textPrice, Localization::Translate("Shop/str_Get"));
        Show(goADIcon, true);
    } else if (isFreeOffer()) {
        UpdateForFree();
        Show(goMoneyIcon, false);
    } else {
        // Any other code (gold, ...) shows the plain price, without an icon.
        SetText(textPrice, NumberFormat::Format(_price, "#,##0"));
        Show(goMoneyIcon, false);
    }
}

void DriftShopMoneyItem::UpdateForFree() {
    // Stopped first so that two countdowns never write to the same price text when the card is
    // refreshed.
    StopRoutine(_freeTimer);
    if (PF_PlayerData::GetMoney(_priceMoneyType) != 0) {
        SetText(textPrice, Localization::Translate("Shop/str_Free"));
    } else if (gameObject()->activeInHierarchy()) {
        _freeTimer = StartRoutine(FreeOfferCountdown(_priceMoneyType));
    }
    UpdateShopNotice();
}

// Keeps the badge in step with the balance: one badge while the marker currency is held, none
// otherwise. Calling it repeatedly is harmless, because a live badge is not spawned twice.
void DriftShopMoneyItem::UpdateShopNotice() {
    const bool held = PF_PlayerData::GetMoney(_priceMoneyType) != 0;
    if (held) {
        if (!_tShopNotice.Get() && tRootNotice && Pools::PoolExists("CommonUI"))
            _tShopNotice = Pools::Spawn("CommonUI", "NoticeIcon", tRootNotice);
    } else if (GameObject* badge = _tShopNotice.Get()) {
        Pools::Despawn(badge);
        // The reference is dropped by hand because a pooled object can live on after Despawn, and
        // a reference that still resolved would stop the next badge from being spawned.
        _tShopNotice = {};
    }
}

// Takes the code by value so that the coroutine owns it across its waits. The iterator is used
// only before the first wait, so later changes to the map cannot invalidate it.
Routine DriftShopMoneyItem::FreeOfferCountdown(std::string code) {
    auto it = PF_PlayerData::userVirtualCurrencyRechargeTimes.find(code);
    if (it == PF_PlayerData::userVirtualCurrencyRechargeTimes.end()) co_return;
    std::int64_t remaining = it->second.RechargeTime.ticks - ServerClock::ServerTime();
    for (;;) {
        remaining -= kSecond;
        if (remaining < 100) {
            // Set before UpdateShopNotice, which decides on the badge from the balance of this
            // same currency.
            PF_PlayerData::SetFreeMoney(code);
            SetText(textPrice, Localization::Translate("Shop/str_Free"));
            UpdateShopNotice();
            co_return;
        }
        SetText(textPrice, shop_cards::HoursMinutesSeconds(remaining));
        co_await Seconds(1);
    }
}

void DriftShopMoneyItem::CheckTimer() {
    StopRoutine(_adWait);
    _adWait = StartRoutine(AdWait());
}

Routine DriftShopMoneyItem::AdWait() {
    const std::int64_t saved = GameController::Instance()->systemOption().GetSaveTime(AdTimeKey);
    // The delay is in minutes and is widened to 64 bits before multiplying: 30 minutes are
    // 18,000,000,000 ticks, more than a 32-bit int can hold.
    std::int64_t remaining = saved + static_cast<std::int64_t>(QV_Data::instance().gameContents.adWatchDelay) * 60 * kSecond -
                             ServerClock::ServerTime();
    // The card starts locked. If the cool-down has already passed, the first pass of the loop
    // unlocks it before any wait.
    SetInActive();
    for (;;) {
        remaining -= kSecond;
        if (remaining <= 0) {
            SetActive();
            co_return;
        }
        SetText(_textTimer, TicketChargeUpdate::FormatSpan(remaining));
        co_await Seconds(1);
    }
}

void DriftShopMoneyItem::SetActive() {
    if (_textTimer) _textTimer->gameObject()->SetActive(false);
    if (_buttonItem) _buttonItem->SetInteractable(true);
}

void DriftShopMoneyItem::SetInActive() {
    if (_textTimer) _textTimer->gameObject()->SetActive(true);
    if (_buttonItem) _buttonItem->SetInteractable(false);
}

void DriftShopMoneyItem::OnClickProduct() {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    // Tested before the product type, because a free offer can also contain gold or tickets and
    // would otherwise be sent down a paid path.
    if (isFreeOffer()) return PurchaseForFree();
    // The code names what is sold, not what is paid: gold packs and "GT" packs are both bought
    // with gems through AskGems.
    if (_vcProductType == "GC") PurchaseForGold();
    else if (_vcProductType == "GT") PurchaseForGoldTicket();
    else if (_vcProductType == "TK") PurchaseForTicket();
    // Gems and anything else are real-money products: there is no real-money store.
}

void DriftShopMoneyItem::PurchaseForFree() {
    if (PF_PlayerData::GetMoney(_priceMoneyType) > 0) OnPurchaseConfirm();
}

// The shared gem path: too few gems leads to the box that opens the gem shop, enough leads to the
// confirmation box. A balance equal to the price is enough.
void DriftShopMoneyItem::AskGems() {
    if (PF_PlayerData::GetMoney("GM") < _price) {
        Ref<DriftShopMoneyItem> self(this);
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
    Ref<DriftShopMoneyItem> self(this);
    shop_cards::ShowConfirm(*item, [self] {
        if (auto* card = self.Get()) card->OnPurchaseConfirm();
    });
}

void DriftShopMoneyItem::PurchaseForGold() { AskGems(); }
void DriftShopMoneyItem::PurchaseForGoldTicket() { AskGems(); }

void DriftShopMoneyItem::PurchaseForTicket() {
    GameController* game = GameController::Instance();
    // Checked before the time is saved, so a video that is not ready does not start a cool-down.
    if (!game->IsRewardVideoAvailable()) {
        KelDialogManager::Instance()->DoShow(InstanceToastPopup::DialogName,
                                             Localization::Translate("Notice/str_NotReady"), true);
        return;
    }
    // Saved before the video, watched or not: the cool-down starts with the video.
    game->systemOption().SaveTime(AdTimeKey, ServerClock::ServerTime());
    Ref<DriftShopMoneyItem> self(this);
    game->ShowRewardAD([self](bool watched) {
        DriftShopMoneyItem* card = self.Get();
        // A video that was not watched to the end, or a card that is gone by then, grants no
        // ticket and logs no event.
        if (!watched || !card) return;
        MarlAnalytics::LogEvent("Qx_ADs_Ticket");
        if (card->onPurchaseByAd) card->onPurchaseByAd();
        PF_PlayerData::GrantTicket(true, [self] {
            DriftShopMoneyItem* granted = self.Get();
            if (!granted) return;
            granted->FlyTo("TK", granted->_amount, nullptr);
            if (granted->onPurchaseClose) granted->onPurchaseClose();
        });
    });
}

void DriftShopMoneyItem::OnPurchaseConfirm() {
    Ref<DriftShopMoneyItem> self(this);
    shop_cards::ConfirmThenBuy([self] {
        if (auto* card = self.Get()) card->PurchaseProduct();
    });
}

// Picks the HUD animation by currency. Without a HUD, or with a code not listed here, nothing
// flies and onFinish is not called.
void DriftShopMoneyItem::FlyTo(const std::string& currency, int amount, std::function<void()> onFinish) {
    HudFlow* hud = HudFlow::Current();
    if (!hud) return;
    const Vector3 from = shop_cards::WorldOf(this, imageProduct);
    if (currency == "GC") hud->DoGetGold(amount, from, true, std::move(onFinish), false, false);
    else if (currency == "GM") hud->DoGetGem(amount, from, true, std::move(onFinish), false, false);
    else if (currency == "TK" || currency == "GT")
        hud->DoGetTicket(amount, from, shop_cards::TicketDisplayInCounter(), std::move(onFinish));
}

void DriftShopMoneyItem::PurchaseProduct() {
    const CatalogItem* item = PF_GameData::GetCatalogItem(_productId);
    if (!item) return;
    Ref<DriftShopMoneyItem> self(this);
    PF_GamePlay::PurchaseStoreItem(*item, StoreId, [self](bool bought) {
        if (!bought) return;
        // The inventory is reloaded before anything is shown, so the balance that UpdateForFree
        // reads below is the one after the purchase.
        PF_PlayerData::GetUserInventory([self](bool reloaded) {
            DriftShopMoneyItem* card = self.Get();
            if (!reloaded || !card) return;
            card->FlyTo(card->_vcProductType, card->_amount, nullptr);
            PF_PlayerData::shopManager.AddReward(card->_vcProductType, card->_amount);
            // Taking a free offer uses up its marker currency, so the card is redrawn at once and
            // the next countdown can begin.
            if (card->isFreeOffer()) {
                card->UpdateForFree();
                Show(card->goMoneyIcon, false);
            }
            if (card->onPurchaseClose) card->onPurchaseClose();
        });
    });
}
