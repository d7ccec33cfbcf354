#pragma once
#include <functional>
#include <map>
#include <string>

#include "backend/data/QV_DriftShopItem.h"
#include "platform/core/Core.h"

namespace drift {
class Image;
class Text;
} // namespace drift

// The shop's car-parts card: a number of parts of one car for gold, at most MAX_QUANTITY times a
// day per product. A purchase claims the parts with "BundleCar" and shows the getting-car effect;
// only a successful claim counts, logs and saves.
class DriftShopCarlItem : public drift::Component {
public:
    static constexpr const char* StoreId = "shop_bundle";
    static constexpr int MAX_QUANTITY = 3;

    QV_DriftShopItem _shopItemInfo;
    std::string atlasProduct = "Car";
    drift::Image* imageProduct = nullptr;
    drift::GameObject* _goSoldOut = nullptr;
    drift::GameObject* _goCount = nullptr;
    drift::Text* textAmount = nullptr;
    drift::Text* textPrice = nullptr;
    drift::Text* textCount = nullptr;
    drift::GameObject* goMoneyIcon = nullptr;
    std::function<void()> onPurchaseClose;
    std::function<void()> onPurchaseByAd;
    GameEnums::ProductCategory _category = GameEnums::ProductCategory::Car;
    int _price = 0;
    int _amount = 0;
    std::string _productId;
    std::string _carId;
    std::string _priceMoneyType;
    // Today's purchase counts of the progress record (the live map; the daily reset empties it).
    std::map<std::string, int>* _sale = nullptr;

    void UpdateData(const QV_DriftShopItem& shopItemInfo);
    void OnClickProduct();
    void SetText(int count);
    void UpdatePrice();
    bool CheckAbleBuy() const;
    void PurchaseForGold();
    void OnPurchaseConfirm();
    void PurchaseProduct();

    // Paths of the currency card this card carries but never takes itself (a car bundle is priced
    // in gold).
    void PurchaseForFree();
    void PurchaseForGoldTicket();
    void PurchaseForTicket();
    drift::Routine IETimeUpdate();
    void OnClickItem() {}

private:
    int TodayCount() const;
};
