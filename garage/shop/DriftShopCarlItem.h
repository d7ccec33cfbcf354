#pragma once
#include <string>

#include "backend/data/QV_DriftShopItem.h"
#include "platform/core/Core.h"

namespace drift {
class Text;
} // namespace drift

// The shop's car-parts card: the least the car row fills until the card's own purchase flow
// lands beside it.
class DriftShopCarlItem : public drift::Component {
public:
    drift::Text* textAmount = nullptr;
    drift::Text* textPrice = nullptr;
    QV_DriftShopItem _shopItemInfo;
    std::string _productId;

    void UpdateData(const QV_DriftShopItem& shopItemInfo);
};
