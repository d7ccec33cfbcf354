#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/OperationContext.h"

namespace drift::server {

class OperationTable;

// Catalog and stores, purchases with virtual currency, item consumption, coupons, the inventory
// and the direct currency add and subtract.
class EconomyOperations {
public:
    using Json = nlohmann::ordered_json;
    static void Register(OperationTable& table);

    // Redeems a coupon for the player: once per player, within its overall uses, before its
    // expiry by the service clock (CouponCodeNotFound, CouponAlreadyRedeemed otherwise, before
    // anything is written). Grants its catalog items.
    struct CouponGrant {
        std::string catalogVersion;
        std::vector<std::string> itemIds;
        Json granted;   // the ItemInstance records created
    };
    static CouponGrant RedeemCouponCode(SqliteConnection& db, const std::string& playerId, const std::string& code,
                                        int64_t now);

private:
    static Json GetCatalogItems(OperationContext& ctx);
    static Json GetStoreItems(OperationContext& ctx);
    static Json PurchaseItem(OperationContext& ctx);
    static Json ConsumeItem(OperationContext& ctx);
    static Json RedeemCoupon(OperationContext& ctx);
    static Json GetUserInventory(OperationContext& ctx);
    static Json AddUserVirtualCurrency(OperationContext& ctx);
    static Json SubtractUserVirtualCurrency(OperationContext& ctx);
    static Json ModifyCurrency(OperationContext& ctx, int sign);
    static std::string CatalogVersion(OperationContext& ctx);
};

} // namespace drift::server
