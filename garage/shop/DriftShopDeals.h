#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "backend/data/QV_DriftShopItem.h"
#include "backend/data/data_GameData.h"
#include "platform/backend/BackendModels.h"
#include "platform/core/Core.h"

namespace drift {
class Text;
class Image;
class RawImage;
} // namespace drift

// What the deal cards and the sale popup share.
namespace ShopDeal {
// The first price of a catalog item as "#,##0" (empty without one), and its currency code.
std::string PriceText(const drift::CatalogItem& item);
std::string PriceCode(const drift::CatalogItem& item);
// The price-currency icon: the sprite of that currency's item-type row (hidden without one).
void ShowPriceIcon(drift::Image* icon, const std::string& code);
// The package row's picture at its native size, shown; hidden without a row or a picture.
void ShowPackagePicture(drift::RawImage* panel, const data_ShopPackageInfo* package);
// "<hours>h <minutes>m", two digits each.
std::string HoursMinutes(std::int64_t hours, std::int64_t minutes);
// The purchase of a deal card: the login guard, "Click", the shortfall box by price code
// (with that shop opener), the confirmation with the translated display name, the guard
// with its message, the store purchase in "shop_bundle", the inventory reload, then each
// bundled currency flies from `from` and goes into the shop's log with the product id. The
// id then joins `purchasedItem`, the progress record is saved, and `done` runs.
void Purchase(const std::string& productId, drift::Vector3 from, std::function<void()> done);
} // namespace ShopDeal

// Row 0's card: the current hot deal, its price and the time left of its 8-hour window.
class DriftShopProductListItemHotdeal_Item : public drift::Component {
public:
    std::function<void(int)> onRebuild;
    drift::Text* textPrice = nullptr;
    drift::Text* _textRemainTime = nullptr;
    drift::RawImage* _imagePanel = nullptr;
    drift::Image* _imagePriceIcon = nullptr;
    std::optional<drift::CatalogItem> _catalogItem;
    std::string _productId;
    const data_ShopPackageInfo* _shopPackageInfo = nullptr;

    void UpdateData(const QV_DriftShopItem& shopItemInfo, bool showRemainTime);
    // Restarts the countdown while the card is on screen.
    void UpdateRemainTime();
    void OnHide();
    void OnClickProduct();
    bool countdownRunning() const;

private:
    drift::Routine IERemainTime();
    drift::Routine IEDelayedRestart();
    drift::RoutineHandle _countdown;
    drift::RoutineHandle _delayed;
};

// Row 1's card: the current limited offer and the time left of its 48-hour window.
class DriftShopProductListItemLimitedDeal_Item : public drift::Component {
public:
    std::function<void(int)> onRebuild;
    drift::Text* _textPrice = nullptr;
    drift::Text* _textRemainTime = nullptr;
    drift::RawImage* _imagePanel = nullptr;
    drift::GameObject* _goPriceBG = nullptr;
    std::optional<drift::CatalogItem> _catalogItem;
    std::string _productId;
    std::int64_t _expireTime = 0;
    const data_ShopPackageInfo* _shopPackageInfo = nullptr;

    void UpdateData(const QV_DriftShopItem& shopItemInfo);
    void UpdateRemainTime();
    void OnHide();
    // Nothing calls it: empties the price label.
    void UpdatePrice(const std::string& key, const std::string& price);
    void OnClickProduct();
    bool countdownRunning() const;

private:
    drift::Routine IERemainTime();
    drift::Routine IEDelayedRestart();
    drift::RoutineHandle _countdown;
    drift::RoutineHandle _delayed;
};
