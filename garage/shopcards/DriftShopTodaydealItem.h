#pragma once
#include <string>

#include "backend/data/QV_DriftShopItem.h"
#include "platform/core/Core.h"

namespace drift {
class Image;
class Text;
} // namespace drift

// The today-deal card: a gem-priced bundle. No shop row offers today deals, so nothing shows it.
class DriftShopTodaydealItem : public drift::Component {
public:
    static constexpr const char* StoreId = "shop_bundle";
    std::string atlasProduct = "Shop";
    drift::Image* imageProduct = nullptr;
    drift::Text* textAmount = nullptr;
    drift::Text* textPrice = nullptr;
    std::string _productId;
    int _price = 0;
    int amount = 0;

    void UpdateData(const QV_DriftShopItem& shopItemInfo);
    void UpdatePrice(const std::string& code, int price);
    void OnClickProduct();
    void OnPurchaseConfirm();
};
