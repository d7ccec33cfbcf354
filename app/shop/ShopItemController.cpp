/*
 * Picks the limited sale offer the player may see now and opens its popup, on a click or by
 * itself. CheckShopSaleIcon scans the sale rows and leaves the chosen product id in _curSaleItem.
 * OnClickIcon and DoSpawnAutoPopup read that id and check it against the rows again, so both do
 * nothing until a scan has found an offer.
 */
#include "app/shop/ShopItemController.h"

#include <algorithm>

#include "app/controller/GameController.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/dialog/KelDialogManager.h"
#include "app/settings/SystemOption.h"
#include "app/util/KelConstants.h"
#include "backend/data/QV_Data.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"

bool ShopItemController::CheckShopSaleIcon() {
    _curSaleItem.clear();
    QV_PlayerData& player = PF_PlayerData::PlayerData;
    // The level the top HUD shows: the same rule over the same total experience.
    const int level = KelConstants::GetLevel(static_cast<float>(player.exp));
    const auto& bought = player.shopData.purchasedItem;
    auto has = [&](const std::string& id) { return std::find(bought.begin(), bought.end(), id) != bought.end(); };
    for (const QV_ShopSaleItem& row : QV_Data::instance().shopItem.saleItems) {
        // Both ends are inclusive: condLevel 5 with condValidLevel 3 admits levels 5 to 8.
        if (level < row.condLevel || level > row.condLevel + row.condValidLevel) continue;
        // A product without a notify record counts as open; one with a record stays open up to and
        // including its start plus 48 hours.
        if (const QV_StoredDataInfo* seen = player.FindStoredDataById(row.productId + NOTIFY_KEY))
            if (seen->ExtraData + WINDOW_TICKS < ServerClock::ServerTime()) continue;
        if (has(row.productId)) continue;
        if (!row.prepurchaseItem.empty() && !has(row.prepurchaseItem)) continue;
        _curSaleItem = row.productId;
        return true;
    }
    return false;
}

bool ShopItemController::IsSaleRow(const std::string& productId) const {
    if (productId.empty()) return false;
    const auto& rows = QV_Data::instance().shopItem.saleItems;
    return std::any_of(rows.begin(), rows.end(), [&](const QV_ShopSaleItem& r) { return r.productId == productId; });
}

void ShopItemController::OnClickIcon() {
    if (!IsSaleRow(_curSaleItem)) return;
    DoOpenPopup(_curSaleItem, true);
}

void ShopItemController::DoSpawnAutoPopup() {
    if (!IsSaleRow(_curSaleItem)) return;
    const std::string productId = _curSaleItem;
    SystemOption& options = GameController::Instance()->systemOption();
    if (options.GetDoNowShowAgainForLimitedDeal(productId, 1)) return;
    const std::string key = std::string(AUTO_POPUP_KEY) + productId;
    const std::int64_t now = ServerClock::ServerTime();
    if (options.GetSaveTime(key) + HOUR_TICKS > now) return;
    // Stamped on the automatic path only, so a click on the icon does not put off the next
    // automatic opening.
    options.SaveTime(key, now);
    DoOpenPopup(productId, true);
}

void ShopItemController::DoOpenPopup(const std::string& productId, bool isLimited) {
    ShopSalePopupData data{"Shop/str_LimitedSaleTitle", productId, isLimited};
    KelDialogManager::Instance()->DoShow(SalePopupName, data, true, nullptr,
                                         [](KelDialog*) { PF_PlayerData::shopManager.UpdateData(); });
}
