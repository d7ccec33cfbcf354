/*
 * Runs the limited-offer popup from handover to countdown. OnSet copies the popup data, OnShow
 * turns it into a product id and an absolute deadline in _remainTime, and UpdateData then fills
 * the panel and starts the routine that keeps the time label current. That order matters:
 * UpdateData and the routine read what the earlier steps left in the fields. Clicking the product
 * buys nothing here, it hands over to the shop.
 */
#include "garage/shop/DriftShopSalePopup.h"

#include "app/audio/AudioManager.h"
#include "app/cache/ImageLoader.h"
#include "app/controller/GameController.h"
#include "app/dialog/KelDialogManager.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/settings/SystemOption.h"
#include "app/store/PF_CloudScript.h"
#include "app/store/PF_GameData.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"
#include "garage/shop/DriftShopDeals.h"
#include "platform/l10n/Localization.h"
#include "platform/time/NumberFormat.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

using namespace drift;

namespace {
// Spans are in server clock ticks of 100 ns: 600,000,000 of them make one minute.
constexpr std::int64_t kHour = ShopItemController::HOUR_TICKS;
constexpr std::int64_t kDay = 24 * kHour;
constexpr std::int64_t kMinute = 600'000'000LL;
} // namespace

// When the data is not a PopupData, the previous _popupData stays in place.
void DriftShopSalePopup::OnSet(const std::any& data) {
    if (const PopupData* d = DataAs<PopupData>(data)) _popupData = *d;
}

// Pops the contents from 1% to full size in 0.4 s, overshooting slightly. The old tween is killed
// first so that two do not drive the same scale.
void DriftShopSalePopup::OnEnableFS() {
    if (!_rtContents) return;
    Transform* panel = &_rtContents->transform();
    Tween::Kill(panel);
    panel->SetLocalScale(Vector3(0.01f, 0.01f, 0.01f));
    Tween::Scale(panel, 1.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true);
}

// The offer's window begins with the stored record, so reopening the popup does not restart it.
// Without a record it begins now, and one is added under the product id plus NOTIFY_KEY.
void DriftShopSalePopup::OnShow() {
    GameController::Instance()->systemOption().SetDoNowShowAgain(_popupData.productId);
    PF_PlayerData::shopManager.Init();
    _productId = _popupData.productId;
    // The price stays hidden until UpdateData has found the catalog item.
    if (_goPrice) _goPrice->SetActive(false);
    if (_button) _button->SetInteractable(true);
    const std::string key = _productId + ShopItemController::NOTIFY_KEY;
    std::int64_t start = ServerClock::ServerTime();
    if (const QV_StoredDataInfo* seen = PF_PlayerData::PlayerData.FindStoredDataById(key)) start = seen->ExtraData;
    else PF_CloudScript::AddStordData(key, 100);
    // Despite its name this is the end time, not a duration. It must be set before UpdateData
    // starts the countdown.
    _remainTime = start + ShopItemController::WINDOW_TICKS;
    UpdateData();
}

void DriftShopSalePopup::UpdateData() {
    _shopItemInfo.reset();
    for (const QV_DriftShopItem& item : PF_GameData::bundleCataogItems)
        if (item.productId == _popupData.productId) {
            _shopItemInfo = item;
            break;
        }
    // A product missing from the bundle list closes the popup, click sound included.
    if (!_shopItemInfo) return OnClickCancel();
    const CatalogItem* item = PF_GameData::GetCatalogItem(_productId);
    // Without a catalog item the popup stays open, with the price hidden and no countdown started.
    if (!item) return;
    _shopPackageInfo = data_ShopPackageInfo::FindById(_productId);
    ShopDeal::ShowPackagePicture(_imagePanel, _shopPackageInfo);
    if (_goPrice) _goPrice->SetActive(true);
    _catalogItem = *item;
    if (textTitle) textTitle->text = Localization::Translate(_popupData.titleAlias);
    if (textPrice) textPrice->text = ShopDeal::PriceText(*item);
    ShopDeal::ShowPriceIcon(_imagePriceIcon, ShopDeal::PriceCode(*item));
    if (!gameObject()->activeInHierarchy()) return;
    // Stopping the earlier routine keeps two loops from writing the same label.
    StopRoutine(_countdown);
    _countdown = StartRoutine(IERemainTime());
}

Routine DriftShopSalePopup::IERemainTime() {
    const std::string head = Localization::Translate("Popup/str_RamainTime") + " : ";
    if (_textRemainTime) {
        // The widest label sizes the background once.
        _textRemainTime->text = head + Localization::TranslateFormat("Popup/str_TimeWithDay", 88, 88);
        if (_rtRemainBG) _rtRemainBG->sizeDelta = {_textRemainTime->GetPreferredWidth() + 40, 60};
    }
    for (;;) {
        // Recomputed from the server clock on each pass, so inexact waits do not add up.
        const std::int64_t remaining = _remainTime - ServerClock::ServerTime();
        if (remaining < 100) co_return; // the popup stays open
        // Each unit is cut down, not rounded. With 1 day 5 h 20 min left the label gets 1 and 5;
        // with 5 h 20 min it gets 5 and 20; in the last minute it gets 0 and 0.
        const std::int64_t days = remaining / kDay;
        const std::int64_t hours = (remaining % kDay) / kHour;
        const std::int64_t minutes = (remaining % kHour) / kMinute;
        if (_textRemainTime)
            _textRemainTime->text = head + (days >= 1 ? Localization::TranslateFormat("Popup/str_TimeWithDay", days, hours)
                                                      : Localization::TranslateFormat("Popup/str_TimeWithHour", hours, minutes));
        co_await Seconds(30);
    }
}

void DriftShopSalePopup::OnClickTimeLimited() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    KelDialogManager::Instance()->DoShow("GameTipPopup", Localization::Translate("Notice/str_LimitedProductGameTip"), true);
}

void DriftShopSalePopup::OnClickCancel() {
    AudioManager::Instance()->PlaySound(AudioManager::SoundName::Click);
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
}

void DriftShopSalePopup::OnClickProduct() {
    KelDialogManager::Instance()->DoHideMe(DialogName, true);
    GameController::Instance()->OnClickShopLimitedDeal();
}

// ---- pieces nothing calls ----

std::string ShopSaleImageLoader::Address(const std::string& cdnImagePath, const std::string& iconName) {
    // Adds a slash only where one is needed: "a/b" and "x" give "a/b/x.jpg", and an empty base
    // gives "x.jpg".
    std::string address = cdnImagePath;
    if (!address.empty() && address.back() != '/') address += '/';
    return address + iconName + ".jpg";
}

// The picture is hidden until its texture arrives. If the load brings none, it stays hidden and
// onLoad does not run.
void ShopSaleImageLoader::LoadImage(const std::string& iconName, std::function<void(Vector2)> onLoad) {
    if (_rawImage) _rawImage->gameObject()->SetActive(false);
    _iconName = iconName;
    const std::string url = Address(data_GameData::Loaded().constData.cdnImagePath, iconName);
    IMQV::ImageLoader* loader = IMQV::ImageLoader::Create(100, FilePathName::AppPath::PersistentDataPath, "ShopImages");
    if (!loader) return;
    Ref<ShopSaleImageLoader> self(this);
    loader->Load(0, url, iconName + ".jpg", "ShopImages", IMQV::LoaderCacheMode::UseCached,
                 [self, onLoad](std::shared_ptr<Texture> texture, std::uint32_t) {
                     // The load can finish after this component is gone, so the reference is
                     // resolved again here.
                     ShopSaleImageLoader* me = self.Get();
                     if (!me || !texture || !me->_rawImage) return;
                     me->_rawImage->texture = texture;
                     me->_rawImage->gameObject()->SetActive(true);
                     if (onLoad) onLoad({static_cast<float>(texture->width()), static_cast<float>(texture->height())});
                 },
                 0, 10.0f);
}

// An unknown currency code leaves the current sprite alone, while the amount is still written,
// 1500 as "1,500".
void DriftShopSaleMoneyItem::UpdateData(const std::string& vcType, int vcAmount) {
    if (imageProduct) {
        const char* sprite = vcType == "GM" ? "ProductGem_06" : vcType == "GC" ? "ProductGold_06" : vcType == "GT" ? "ProductTicket_02" : nullptr;
        if (sprite) {
            imageProduct->SetSprite("Product", sprite);
            imageProduct->SetNativeSize();
        }
    }
    if (textAmount) textAmount->text = NumberFormat::Format(static_cast<double>(vcAmount), "#,##0");
}
