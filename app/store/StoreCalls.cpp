// The store's operations that reach the backend or the saves: another player's
// user data and the hot-deal rotation. (Declared with their records below app/.)
#include "app/bridge/PF_Bridge.h"
#include "app/store/PF_CloudScript.h"
#include "app/store/PF_GameData.h"
#include "backend/bridge/PF_Client.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"

void PF_PlayerData::GetOtherData(const std::string& playFabId, const std::string& key,
                                 const std::function<void(const std::string&)>& result) {
    drift::GetUserDataRequest request;
    request.PlayFabId = playFabId;
    request.Keys = std::vector<std::string>{key};
    PF_Client::Get().GetUserData(
        request,
        [key, result](const drift::GetUserDataResult& data) {
            auto it = data.Data.find(key);
            if (it == data.Data.end() || !it->second.Value) return;
            if (result) result(*it->second.Value);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

void QV_ShopData::InitDisplayContent(GameEnums::ProductCategory category,
                                     const std::function<void(const QV_DriftShopItem*)>& callback) {
    if (category != GameEnums::ProductCategory::Hotdeal) {
        if (callback) callback(nullptr);
        return;
    }
    std::vector<QV_DriftShopItem> items;
    for (const auto& item : PF_GameData::bundleCataogItems)
        if (item.category == category && !FindPurchasedItemById(item.productId)) items.push_back(item);
    if (items.empty()) {
        // Every deal bought: nothing to show.
        if (callback) callback(nullptr);
        return;
    }
    std::int64_t now = ServerClock::ServerTime();
    std::int64_t next = now + HOT_DEAL_TICKS;
    std::int64_t t = displayHotDealTicks;
    int pos = displayHotDealIndex;
    bool fresh = false;
    const QV_DriftShopItem* shown = FindDriftShopItem(items, pos);
    if (!shown) {
        shown = &items.front();
        pos = shown->position;
        t = next;
        fresh = true;
    }
    if (t < now) {
        pos += 1;
        shown = FindDriftShopItem(items, pos);
        if (!shown) {
            shown = &items.front();
            pos = shown->position;
        }
        displayHotDealTicks = next;
        displayHotDealIndex = pos;
    } else {
        displayHotDealTicks = t;
        displayHotDealIndex = pos;
        if (!fresh) {
            if (callback) callback(shown);
            return;
        }
    }
    QV_DriftShopItem deal = *shown;
    PF_CloudScript::UpdatePlayerData([deal, callback](bool ok) {
        if (ok && callback) callback(&deal);
    });
}
