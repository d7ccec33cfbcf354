// The currency and car-parts cards as the shop's rows fill them.
#include "app/store/PF_GameData.h"
#include "garage/shop/DriftShopCarlItem.h"
#include "garage/shop/DriftShopMoneyItem.h"
#include "platform/time/NumberFormat.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace drift;

namespace {
// Takes the first entry of the price map, so 1200 under "GM" becomes "1,200 GM". A null item or
// one without prices gives an empty string.
std::string FirstPrice(const CatalogItem* item) {
    if (!item || item->VirtualCurrencyPrices.empty()) return "";
    const auto& [code, price] = *item->VirtualCurrencyPrices.begin();
    return NumberFormat::Format(static_cast<double>(price), "#,##0") + " " + code;
}
} // namespace

// The item carries the icon and amount, but the price is looked up in the catalog by product id.
// An id the catalog lacks therefore leaves the price label empty.
void DriftShopMoneyItem::UpdateData(const QV_DriftShopItem& shopItemInfo) {
    _category = shopItemInfo.category;
    _productId = shopItemInfo.productId;
    if (imageProduct) imageProduct->SetSprite("Product", shopItemInfo.icon);
    if (textAmount) textAmount->text = "x " + NumberFormat::Format(static_cast<double>(shopItemInfo.amount), "#,##0");
    if (textPrice) textPrice->text = FirstPrice(PF_GameData::GetCatalogItem(_productId));
}

// Keeps a copy of the item, so the card does not depend on the caller's object. The product
// picture is not set here.
void DriftShopCarlItem::UpdateData(const QV_DriftShopItem& shopItemInfo) {
    _shopItemInfo = shopItemInfo;
    _productId = shopItemInfo.productId;
    if (textAmount) textAmount->text = "x " + NumberFormat::Format(static_cast<double>(shopItemInfo.amount), "#,##0");
    if (textPrice) textPrice->text = FirstPrice(PF_GameData::GetCatalogItem(_productId));
}
