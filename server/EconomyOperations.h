#pragma once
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
