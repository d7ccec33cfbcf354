#include "app/shop/ShopItemController.h"

#include <algorithm>

#include "app/dialog/KelDialogManager.h"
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
    constexpr std::int64_t window = 48LL * 3600 * 10'000'000;
    for (const QV_ShopSaleItem& row : QV_Data::instance().shopItem.saleItems) {
        if (level < row.condLevel || level > row.condLevel + row.condValidLevel) continue;
        if (const QV_StoredDataInfo* seen = player.FindStoredDataById(row.productId + NOTIFY_KEY))
            if (seen->ExtraData + window < ServerClock::ServerTime()) continue;
        if (has(row.productId)) continue;
        if (!row.prepurchaseItem.empty() && !has(row.prepurchaseItem)) continue;
        _curSaleItem = row.productId;
        return true;
    }
    return false;
}

void ShopItemController::OnClickIcon() {
    CheckShopSaleIcon();
    if (_curSaleItem.empty()) return;
    KelDialogManager::Instance()->DoShow(SalePopupName, _curSaleItem, true);
}
