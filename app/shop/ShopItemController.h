#pragma once
#include <string>

// The shop's item controller, which the application controller owns: the suffix of the
// progress record's limited-offer entries ("<product id>_Notify", whose creation time starts
// that product's 48-hour window) and the choice of the current limited sale offer.
class ShopItemController {
public:
    static constexpr const char* NOTIFY_KEY = "_Notify";
    static constexpr const char* SalePopupName = "DriftShopSalePopup";

    // Chooses the current offer: the first "ShopItem" row within the player's level range,
    // whose window is not over, not bought, and whose prerequisite (if any) was bought.
    bool CheckShopSaleIcon();
    const std::string& curSaleItem() const { return _curSaleItem; }
    // Opens the current offer's dialog when there is one.
    void OnClickIcon();

private:
    std::string _curSaleItem;
};
