#pragma once

// The shop's item controller, which the application controller owns. So far the suffix of
// the progress record's limited-offer entries ("<product id>_Notify"), whose creation time
// starts that product's limited-offer window; the shop cells join here.
class ShopItemController {
public:
    static constexpr const char* NOTIFY_KEY = "_Notify";
};
