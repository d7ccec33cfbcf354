// The store's operations that reach the backend or the saves: another player's
// user data and the hot-deal rotation. (Declared with their records below app/.)
#include "app/bridge/PF_Bridge.h"
#include "app/economy/PF_VisitLogs.h"
#include "app/store/PF_CloudScript.h"
#include "app/store/PF_GameData.h"
#include "backend/bridge/PF_Client.h"
#include "backend/gameplay/ServerClock.h"
#include "backend/player/PF_PlayerData.h"

// Asks for a single key of the given player's data. `result` runs only when that key comes back
// with a value; a missing key ends silently and a request error goes to the shared error handler,
// so a caller must not wait on `result` as a sure answer.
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

// Chooses the hot deal to show from the deals not yet bought. The choice is kept as a position and
// an expiry tick: while it runs, the callback fires at once, but a new choice is passed on only
// after `UpdatePlayerData` reports success, and a failed update gives no callback. Other
// categories and an exhausted list answer null at once.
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
    // No unbought deal has the stored position, for example because that deal was just bought. The
    // rotation restarts from the front item with a full period; `t = next` keeps the expiry test
    // below from firing, and `fresh` makes sure the new choice is still saved.
    if (!shown) {
        shown = &items.front();
        pos = shown->position;
        t = next;
        fresh = true;
    }
    // The period has run out, so the next position is tried, and the front item is taken when no
    // deal has it: with positions 1, 2, 3 in that order, an expired 3 looks for 4, finds nothing
    // and goes back to 1. A deal whose tick equals `now` still counts as running.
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
        // A running deal that was found where it was stored changes nothing, so it needs no update
        // and can be shown immediately.
        if (!fresh) {
            if (callback) callback(shown);
            return;
        }
    }
    // `shown` can point into the local `items`, which is gone by the time the update answers. The
    // lambda therefore holds its own copy, and the callback should copy what it needs rather than
    // keep the pointer.
    QV_DriftShopItem deal = *shown;
    PF_CloudScript::UpdatePlayerData([deal, callback](bool ok) {
        if (ok && callback) callback(&deal);
    });
}

// ---- store calls, server time and logout ----
#include "app/controller/GameController.h"
#include "app/overlay/GameplayChannels.h"
#include "app/signin/LoginController.h"
#include "app/signin/PF_Authentication.h"
#include "backend/gameplay/PF_GamePlay.h"

namespace {
using Events = PF_GamePlay::GameplayEventTypes;

// Wraps the caller's callback so that the spending is recorded before the caller hears of the
// purchase. Both happen before the balance moves, because `PurchaseItem` reports success ahead of
// `UseMoney`.
void PurchaseLogged(const drift::CatalogItem& item, const std::string& storeId, const std::string& code, int price,
                    bool logSpending, std::function<void(bool)> callback) {
    drift::PurchaseItemRequest request;
    request.ItemId = item.ItemId;
    request.StoreId = storeId;
    request.VirtualCurrency = code;
    request.Price = price;
    // The spending is logged only once the purchase went through.
    PF_GamePlay::PurchaseItem(request, [code, price, logSpending, callback](bool ok) {
        if (ok && logSpending) PF_PlayerData::shopManager.AddSpendMoney(code, price);
        if (callback) callback(ok);
    });
}
} // namespace

// Pays with whichever entry comes first in the item's price list, even when several currencies are
// offered. An item without prices is requested with no currency code and a price of 0, and its
// purchase is not logged as spending.
void PF_GamePlay::PurchaseStoreItem(const drift::CatalogItem& item, const std::string& storeId,
                                    std::function<void(bool)> callback) {
    std::string code;
    int price = 0;
    const bool priced = !item.VirtualCurrencyPrices.empty();
    if (priced) {
        code = item.VirtualCurrencyPrices.begin()->first;
        price = static_cast<int>(item.VirtualCurrencyPrices.begin()->second);
    }
    PurchaseLogged(item, storeId, code, price, priced, std::move(callback));
}

// Takes the currency and price from the caller rather than from the catalogue item, and goes
// straight to `PurchaseItem`, so upgrade spending does not pass through the logging in
// `PurchaseLogged`.
void PF_GamePlay::PurchaseUpgradeItem(const drift::CatalogItem& item, const std::string& currencyKey, int upgradePrice,
                                      const std::string& storeId, std::function<void(bool)> callback) {
    drift::PurchaseItemRequest request;
    request.ItemId = item.ItemId;
    request.StoreId = storeId;
    request.VirtualCurrency = currencyKey;
    request.Price = upgradePrice;
    PurchaseItem(request, std::move(callback));
}

void PF_GamePlay::PurchaseItem(const drift::PurchaseItemRequest& request, std::function<void(bool)> callback) {
    // When the login check fails, nothing is sent, the busy overlay is not raised and `callback`
    // is not called; callers cannot count on an answer in that case.
    if (!PF_PlayerData::CheckLoginTracker()) return;
    OverlayChannel::RaiseGameplayEvent(Events::EnterNetworkBusy);
    // The reply can arrive after the caller's request object has gone out of scope, so the code
    // and price are copied for the lambda instead of being read through the reference.
    const std::string code = request.VirtualCurrency;
    const int price = request.Price;
    PF_Client::Get().PurchaseItem(
        request,
        [callback, code, price](const drift::PurchaseItemResult&) {
            // The screen hears of the purchase before the balance moves.
            if (callback) callback(true);
            PF_PlayerData::UseMoney(code, price);
            OverlayChannel::RaiseGameplayEvent(Events::LeaveNetworkBusy);
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::MakePurchase, MessageDisplayStyle::none);
        },
        [callback](const drift::BackendError& error) {
            if (callback) callback(false);
            PF_Bridge::PlayFabErrorCallback(error);
        });
}

// Reads one store of the "Garage" catalogue. `callback` gets the reply before the shared success
// notice is raised; on an error only the shared handler is called.
void PF_GamePlay::RetrieveStoreItems(const std::string& storeName,
                                     std::function<void(const drift::GetStoreItemsResult&)> callback) {
    drift::GetStoreItemsRequest request;
    request.StoreId = storeName;
    request.CatalogVersion = "Garage";
    PF_Client::Get().GetStoreItems(
        request,
        [callback](const drift::GetStoreItemsResult& result) {
            if (callback) callback(result);
            PF_Bridge::RaiseCallbackSuccess("Store Retrieved", PlayFabAPIMethods::GetStoreItems, MessageDisplayStyle::none);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

// The request names an item instance, so the id is first looked up among the player's items. An
// item not held answers false at once without a request, whereas a request the backend refuses
// reaches only the shared error handler and leaves `success` uncalled.
void PF_GamePlay::ConsumeItem(const std::string& ItemId, int count, std::function<void(bool)> success) {
    const drift::ItemInstance* item = PF_PlayerData::GetItem(ItemId);
    if (!item) {
        if (success) success(false);
        return;
    }
    drift::ConsumeItemRequest request;
    request.ConsumeCount = count;
    request.ItemInstanceId = item->ItemInstanceId.value_or("");
    PF_Client::Get().ConsumeItem(
        request,
        [success](const drift::ConsumeItemResult&) {
            if (success) success(true);
            PF_Bridge::RaiseCallbackSuccess("", PlayFabAPIMethods::ConsumeItemUse, MessageDisplayStyle::none);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

// Only the number of granted items is reported, not which ones; nothing here adds them to the
// player's local data.
void PF_GamePlay::RedeemCoupon(const std::string& code) {
    drift::RedeemCouponRequest request;
    request.CouponCode = code;
    PF_Client::Get().RedeemCoupon(
        request,
        [code](const drift::RedeemCouponResult& result) {
            PF_Bridge::RaiseCallbackSuccess("Coupon (" + code + ") Redeemd: Granted " +
                                                std::to_string(result.GrantedItems.size()) + " items.",
                                            PlayFabAPIMethods::RedeemCoupon, MessageDisplayStyle::none);
        },
        &PF_Bridge::PlayFabErrorCallback);
}

void PF_GamePlay::GetServerTime(std::function<void(std::int64_t)> callback) {
    PF_GameData::GetServerTime(callback);
}

// Turns a stored login kind into its reload counterpart. Any other value becomes None, including
// one that is already a reload kind, so applying it twice takes Custom to ReloadCustom and then to
// None.
int PF_GamePlay::ReloadLoginType(int storedLoginType) {
    using LoginType = LoginController::LoginType;
    switch (static_cast<LoginType>(storedLoginType)) {
    case LoginType::Custom: return static_cast<int>(LoginType::ReloadCustom);
    case LoginType::Google: return static_cast<int>(LoginType::ReloadGoogle);
    case LoginType::GameCenter: return static_cast<int>(LoginType::ReloadGameCenter);
    default: return static_cast<int>(LoginType::None);
    }
}

void PF_GamePlay::DoLogout() {
    DoLogout(ReloadLoginType(static_cast<int>(LoginController::Instance().StoredLogin())));
}

// Stores `loginType` exactly as given; the reload mapping happens only in the overload without
// arguments, which reads the stored kind before it is overwritten here. The title, gameplay and
// player data are reset before the sign-in layer logs out.
void PF_GamePlay::DoLogout(int loginType) {
    LoginController::Instance().SetStoredLogin(static_cast<LoginController::LoginType>(loginType));
    GameController::IsFirstEnterLobby = true;
    PF_GameData::ResetData();
    ResetData();
    PF_PlayerData::ResetPlayerData();
    PF_Authentication::Logout();
}
