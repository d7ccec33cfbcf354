#pragma once
#include <cstdint>
#include <string>

// The sale popup's argument ("DriftShopSalePopup", a garage screen, names it `PopupData`):
// the title key, the offer's catalog product and whether it is the limited offer.
struct ShopSalePopupData {
    std::string titleAlias;
    std::string productId;
    bool isLimited = false;
};

// The limited sale offer, which the application controller owns: the suffix of the progress
// record's offer entries ("<product id>_Notify", whose start opens that offer's 48-hour
// window), the choice of the current offer and its popup.
class ShopItemController {
public:
    static constexpr const char* NOTIFY_KEY = "_Notify";
    static constexpr const char* SalePopupName = "DriftShopSalePopup";
    // "SaveTime" + this + product id: the backend time of the last automatic opening.
    static constexpr const char* AUTO_POPUP_KEY = "DO_SPAWN_AUTO_POPUP_";
    static constexpr std::int64_t WINDOW_TICKS = 48LL * 36'000'000'000LL;
    static constexpr std::int64_t HOUR_TICKS = 36'000'000'000LL;

    // Chooses the current offer: the first "ShopItem" row within the player's level range,
    // whose window is not over, not bought, and whose prerequisite (if any) was bought.
    // Neither `condValidHours` nor `priority` is read.
    bool CheckShopSaleIcon();
    const std::string& CurSaleItem() const { return _curSaleItem; }
    // Opens the popup for the current offer (the HUD button; it chose the offer just before).
    void OnClickIcon();
    // The lobby's automatic opening: at most once a UTC day per offer (the popup stamps the
    // day at every show) and an hour after the previous automatic one.
    void DoSpawnAutoPopup();
    // Opens the popup as a popup; its close commits the shop's audit log.
    void DoOpenPopup(const std::string& productId, bool isLimited);

private:
    bool IsSaleRow(const std::string& productId) const;
    std::string _curSaleItem;
};
