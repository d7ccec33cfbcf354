#pragma once
#include <string>

#include "backend/data/QV_DriftShopItem.h"
#include "platform/core/Core.h"

namespace drift {
class Text;
class Image;
} // namespace drift

// The shop's currency card (gold and gem packs): the least the shop's rows fill until the
// card's own purchase flow lands beside it.
class DriftShopMoneyItem : public drift::Component {
public:
    drift::Image* imageProduct = nullptr;
    drift::Text* textAmount = nullptr;
    drift::Text* textPrice = nullptr;
    GameEnums::ProductCategory _category = GameEnums::ProductCategory::Gem;
    std::string _productId;

    void UpdateData(const QV_DriftShopItem& shopItemInfo);
};
