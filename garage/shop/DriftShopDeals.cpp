/*
 * Shows the two deal cards with their countdowns and carries a purchase from click to reward. A
 * click checks login and balance and asks for confirmation; the purchase then reloads the
 * inventory, flies bundled currencies to the HUD, records the product as purchased, saves, and
 * runs the card's callback, which rebuilds the shop. These steps are chained callbacks, so a
 * failed purchase or reload ends the chain before any reward is shown. Each card holds two
 * routines, a short delay and the countdown it starts, and stops the old one before starting
 * another so that a single loop writes the label.
 */
#include "garage/shop/DriftShopDeals.h"

#include "app/audio/AudioManager.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/overlay/HudFlow.h"
#include "app/popup/ToastPopup.h"
#include "app/shop/ShopItemController.h"
#include "app/store/PF_CloudScript.h"
#include "app/store/PF_GameData.h"
#include "backend/gameplay/PF_GamePlay.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "platform/core/SceneManager.h"
#include "platform/l10n/Localization.h"
#include "platform/scene3d/TextureLibrary.h"
#include "platform/time/NumberFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

using namespace drift;

namespace {
// Server times here count ten million ticks to the second, so a minute is 60 x 10,000,000 and the
// 20 s step below is 20 x 10,000,000.
constexpr std::int64_t kTicksPerMinute = 600'000'000LL;
constexpr std::int64_t kTwentySeconds = 200'000'000LL;

// Pads only 0 to 9: 7 gives "07", 12 stays "12", 125 stays "125", and a negative value keeps its
// sign without padding.
std::string TwoDigits(std::int64_t v) { return (v < 10 && v >= 0 ? "0" : "") + std::to_string(v); }

std::string RemainLabel(std::int64_t hours, std::int64_t minutes) {
    return Localization::Translate("Popup/str_RamainTime") + " " + ShopDeal::HoursMinutes(hours, minutes);
}

void ShowNotEnough(const std::string& code) {
    // Every code other than "GM" gets the gold message and the gold shop.
    const bool gem = code == "GM";
    ToastPopup::PopupData box(Localization::Translate("Notice/str_Notice"),
                              Localization::Translate(gem ? "Notice/str_NotEnoughGem" : "Notice/str_NotEnoughGold"),
                              [gem] {
                                  if (gem) GameController::Instance()->OnClickShopGem();
                                  else GameController::Instance()->OnClickShopGold();
                              },
                              nullptr);
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, box, true);
}

void Fly(const std::string& code, int amount, Vector3 from) {
    HudFlow* hud = HudFlow::Current();
    // Without a HUD, or with nothing to add, no animation runs; a code not listed below is passed
    // over as well. This affects only the display, as Buy records the reward separately.
    if (!hud || amount <= 0) return;
    if (code == "GC") hud->DoGetGold(amount, from, false, nullptr, false, false);
    else if (code == "GM") hud->DoGetGem(amount, from, false, nullptr, false, false);
    else if (code == "LT") hud->DoGetTicketLootbox(amount, from, false, nullptr, false, false);
    // Race tickets show in their counter's own box outside the main lobby, as the ticket cards do.
    else if (code == "GT" || code == "TK")
        hud->DoGetTicket(amount, from, SceneManager::GetActiveScene().name != "ScMainLobby", nullptr);
}

void Buy(const std::string& productId, Vector3 from, std::function<void()> done) {
    const CatalogItem* item = PF_GameData::GetCatalogItem(productId);
    if (!item) return;
    // Copied because the callbacks below run later and should not depend on a pointer into the
    // catalogue.
    const CatalogItem bought = *item;
    PF_GamePlay::PurchaseStoreItem(bought, "shop_bundle", [bought, productId, from, done](bool ok) {
        if (!ok) return;
        // The inventory is reloaded before the rewards fly.
        PF_PlayerData::GetUserInventory([bought, productId, from, done](bool reloaded) {
            if (!reloaded) return;
            if (bought.Bundle)
                for (const auto& [code, amount] : bought.Bundle->BundledVirtualCurrencies) {
                    Fly(code, static_cast<int>(amount), from);
                    PF_PlayerData::shopManager.AddReward(code, static_cast<int>(amount));
                }
            PF_PlayerData::shopManager.AddPurchaseId(productId);
            auto& purchased = PF_PlayerData::PlayerData.shopData.purchasedItem;
            // Adds the id at most once. It must be in the list before the final callback, because
            // the rebuild leaves out products found here and would otherwise offer the deal again.
            if (!PF_PlayerData::PlayerData.shopData.FindPurchasedItemById(productId)) purchased.push_back(productId);
            // Both outcomes of the save run the callback, so the shop is rebuilt even when saving
            // fails.
            PF_CloudScript::UpdatePlayerData([done](bool) { if (done) done(); }, [done] { if (done) done(); });
        });
    });
}
} // namespace

std::string ShopDeal::PriceCode(const CatalogItem& item) {
    // The first price entry is the one that counts; PriceText and Purchase read the same entry, so
    // icon, amount and balance check agree. An item without prices gives an empty code.
    return item.VirtualCurrencyPrices.empty() ? std::string() : item.VirtualCurrencyPrices.begin()->first;
}

std::string ShopDeal::PriceText(const CatalogItem& item) {
    if (item.VirtualCurrencyPrices.empty()) return "";
    return NumberFormat::Format(static_cast<double>(item.VirtualCurrencyPrices.begin()->second), "#,##0");
}

void ShopDeal::ShowPriceIcon(Image* icon, const std::string& code) {
    if (!icon) return;
    const data_ItemType* type = code.empty() ? nullptr : data_ItemType::Find(code);
    // The icon is hidden for an empty or unknown code or a type with no picture, so a reused card
    // does not keep the previous currency's icon.
    const bool shown = type && !type->iconRes.empty();
    if (shown) icon->SetSprite("Product", type->iconRes);
    icon->gameObject()->SetActive(shown);
}

void ShopDeal::ShowPackagePicture(RawImage* panel, const data_ShopPackageInfo* package) {
    if (!panel) return;
    std::shared_ptr<Texture> picture = package ? TextureLibrary::Load(package->res) : nullptr;
    if (!picture) return; // no row or no picture: nothing shown changes
    panel->texture = picture;
    panel->SetNativeSize();
    panel->gameObject()->SetActive(true);
}

// Takes hours and minutes already split: 5 and 7 give "05h 07m".
std::string ShopDeal::HoursMinutes(std::int64_t hours, std::int64_t minutes) {
    return Localization::Format("{0}h {1}m", TwoDigits(hours), TwoDigits(minutes));
}

void ShopDeal::Purchase(const std::string& productId, Vector3 from, std::function<void()> done) {
    if (!PF_PlayerData::CheckLoginTracker()) return;
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    const CatalogItem* item = PF_GameData::GetCatalogItem(productId);
    if (!item) return;
    const std::string code = PriceCode(*item);
    const int price = item->VirtualCurrencyPrices.empty() ? 0 : static_cast<int>(item->VirtualCurrencyPrices.begin()->second);
    // The balance is checked before the confirmation opens, so a player who cannot pay gets the
    // not-enough box with its way to the shop instead.
    if (PF_PlayerData::GetMoney(code) < price) return ShowNotEnough(code);
    const std::string name = Localization::Translate(item->DisplayName.value_or(productId));
    ToastPopup::PopupData confirm(
        Localization::Translate("Notice/str_Notice"), Localization::TranslateFormat("Notice/str_PurchaseConfirm", name),
        true,
        [productId, from, done] {
            // Buying waits for the login tracker's callback after the player confirms, and Buy
            // looks the product up again by id, so nothing here keeps the catalogue pointer.
            PF_PlayerData::UpdateLoginTracker(true, [productId, from, done] { Buy(productId, from, done); });
        },
        true, nullptr, true, nullptr);
    KelDialogManager::Instance()->DoShow(ToastPopup::DialogName, confirm, true);
}

// ---- the hot-deal card ----

void DriftShopProductListItemHotdeal_Item::UpdateData(const QV_DriftShopItem& shopItemInfo, bool showRemainTime) {
    _productId = shopItemInfo.productId;
    _shopPackageInfo = data_ShopPackageInfo::FindById(_productId);
    const CatalogItem* item = PF_GameData::GetCatalogItem(_productId);
    if (!item) return;
    ShopDeal::ShowPackagePicture(_imagePanel, _shopPackageInfo);
    _catalogItem = *item;
    if (textPrice) textPrice->text = ShopDeal::PriceText(*item);
    ShopDeal::ShowPriceIcon(_imagePriceIcon, ShopDeal::PriceCode(*item));
    if (_textRemainTime) _textRemainTime->gameObject()->SetActive(showRemainTime);
    if (!showRemainTime) return;
    // A card refilled within the 0.2 s delay would otherwise have two restarts pending.
    StopRoutine(_delayed);
    _delayed = StartRoutine(IEDelayedRestart());
}

Routine DriftShopProductListItemHotdeal_Item::IEDelayedRestart() {
    co_await Seconds(0.2f);
    UpdateRemainTime();
}

void DriftShopProductListItemHotdeal_Item::UpdateRemainTime() {
    // A card hidden during the delay starts no countdown; the next UpdateData that shows the time
    // tries again.
    if (!gameObject()->activeInHierarchy()) return;
    StopRoutine(_countdown);
    _countdown = StartRoutine(IERemainTime());
}

void DriftShopProductListItemHotdeal_Item::OnHide() {
    // Both must be stopped: a delay left running could start the countdown again after the hide.
    StopRoutine(_delayed);
    StopRoutine(_countdown);
}

bool DriftShopProductListItemHotdeal_Item::countdownRunning() const { return _countdown.IsRunning(); }

Routine DriftShopProductListItemHotdeal_Item::IERemainTime() {
    // Read once: the label steps down by 20 s from here without asking the clock again.
    std::int64_t remaining = PF_PlayerData::PlayerData.shopData.displayHotDealTicks - ServerClock::ServerTime();
    for (;;) {
        // Running out closes every popup, the shop included, rather than just this card.
        if (remaining <= 0) {
            KelDialogManager::Instance()->CloseAllPopUp();
            co_return;
        }
        const std::int64_t minutes = remaining / kTicksPerMinute;
        // Whole days drop out of the label: 1,500 minutes are 25 hours and show as "01h 00m".
        if (_textRemainTime) _textRemainTime->text = RemainLabel((minutes / 60) % 24, minutes % 60);
        // Lowered before the wait, so the end falls on a 20 s step: from 50 s left the passes see
        // 50, 30, 10 and -10, and the popups close after 60 s.
        remaining -= kTwentySeconds;
        co_await Seconds(20);
    }
}

void DriftShopProductListItemHotdeal_Item::OnClickProduct() {
    Ref<DriftShopProductListItemHotdeal_Item> self(this);
    const Vector3 from = _imagePanel ? _imagePanel->transform().position() : transform().position();
    // The purchase may outlive the card, so the callback holds a checked reference and rebuilds
    // only if the card still exists.
    ShopDeal::Purchase(_productId, from, [self] {
        if (auto* card = self.Get(); card && card->onRebuild) card->onRebuild(static_cast<int>(GameEnums::ProductCategory::Hotdeal));
    });
}

// ---- the limited-deal card ----

void DriftShopProductListItemLimitedDeal_Item::UpdateData(const QV_DriftShopItem& shopItemInfo) {
    // Hidden first and shown again only once a price is found, so a reused card does not keep the
    // background of its previous product.
    if (_goPriceBG) _goPriceBG->SetActive(false);
    const std::string key = shopItemInfo.productId + ShopItemController::NOTIFY_KEY;
    const QV_StoredDataInfo* seen = PF_PlayerData::PlayerData.FindStoredDataById(key);
    // The first show starts the offer's window; a failed save keeps the entry in memory.
    if (!seen) PF_CloudScript::AddStordData(key, 100);
    // Looked up again because the call above may just have added the entry; if there is still
    // none, the window counts from now.
    seen = PF_PlayerData::PlayerData.FindStoredDataById(key);
    const std::int64_t start = seen ? seen->ExtraData : ServerClock::ServerTime();
    // Counted from the stored start, so reopening the shop continues the same window instead of
    // beginning a new one.
    _expireTime = start + ShopItemController::WINDOW_TICKS;
    _productId = shopItemInfo.productId;
    _shopPackageInfo = data_ShopPackageInfo::FindById(_productId);
    ShopDeal::ShowPackagePicture(_imagePanel, _shopPackageInfo);
    const CatalogItem* item = PF_GameData::GetCatalogItem(_productId);
    if (!item) return;
    _catalogItem = *item;
    if (!item->VirtualCurrencyPrices.empty()) {
        if (_textPrice)
            _textPrice->text = std::string("\u20A9 ") +
                               NumberFormat::Format(static_cast<double>(item->VirtualCurrencyPrices.begin()->second), "#,##0");
        if (_goPriceBG) _goPriceBG->SetActive(true);
    }
    // Replaces a restart still pending from an earlier fill, after the expiry time the countdown
    // reads has been set.
    StopRoutine(_delayed);
    _delayed = StartRoutine(IEDelayedRestart());
}

Routine DriftShopProductListItemLimitedDeal_Item::IEDelayedRestart() {
    co_await Seconds(0.2f);
    UpdateRemainTime();
}

void DriftShopProductListItemLimitedDeal_Item::UpdateRemainTime() {
    if (!gameObject()->activeInHierarchy()) return;
    StopRoutine(_countdown);
    _countdown = StartRoutine(IERemainTime());
}

void DriftShopProductListItemLimitedDeal_Item::OnHide() {
    StopRoutine(_delayed);
    StopRoutine(_countdown);
}

bool DriftShopProductListItemLimitedDeal_Item::countdownRunning() const { return _countdown.IsRunning(); }

void DriftShopProductListItemLimitedDeal_Item::UpdatePrice(const std::string&, const std::string&) {
    if (_textPrice) _textPrice->text.clear();
}

Routine DriftShopProductListItemLimitedDeal_Item::IERemainTime() {
    for (;;) {
        // The clock is asked on every pass, unlike in the hot-deal card, so the label follows
        // server time even if a wait runs long.
        const std::int64_t remaining = _expireTime - ServerClock::ServerTime();
        // 100 ticks are 10 microseconds, so this is in effect the moment of expiry.
        if (remaining < 100) {
            KelDialogManager::Instance()->CloseAllPopUp();
            co_return;
        }
        const std::int64_t minutes = remaining / kTicksPerMinute;
        // Hours are not cut at a day here: 1,500 minutes show as "25h 00m".
        if (_textRemainTime) _textRemainTime->text = RemainLabel(minutes / 60, minutes % 60);
        co_await Seconds(20);
    }
}

void DriftShopProductListItemLimitedDeal_Item::OnClickProduct() {
    Ref<DriftShopProductListItemLimitedDeal_Item> self(this);
    // Reward animations start from the picture, or from the card itself when no picture is wired.
    const Vector3 from = _imagePanel ? _imagePanel->transform().position() : transform().position();
    ShopDeal::Purchase(_productId, from, [self] {
        if (auto* card = self.Get(); card && card->onRebuild)
            card->onRebuild(static_cast<int>(GameEnums::ProductCategory::LimitedDeal));
    });
}
