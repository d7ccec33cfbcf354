#pragma once

// The shop's item controller, which the application controller owns. So far the suffix of
// the progress record's limited-offer entries ("<product id>_Notify"), whose creation time
// starts that product's limited-offer window; the shop cells join here.
class ShopItemController {
public:
    static constexpr const char* NOTIFY_KEY = "_Notify";

    // Whether a sale offer runs now (none until the shop's offers exist).
    bool CheckShopSaleIcon() { ++saleChecks; return false; }
    // Opens the running sale offer by itself (nothing to open until the shop's offers exist).
    void DoSpawnAutoPopup() {}
    // How often the sale offer was asked for (until the offers exist).
    int saleChecks = 0;
};
