#include "server/ShopDealRules.h"

#include <set>

#include "server/ApiError.h"

namespace drift::server {

bool ShopDealRules::IsOneTimeDeal(const Json& item) {
    if (!item.contains("Bundle")) return false;
    auto custom = item.find("CustomData");
    if (custom == item.end()) return false;
    Json data = custom->is_string() ? Json::parse(custom->get<std::string>(), nullptr, false) : *custom;
    // Custom data that does not read makes no shop product on the game's side either.
    if (!data.is_object() || data.empty()) return false;
    std::string category;
    if (auto c = data.find("category"); c != data.end() && c->is_string()) category = c->get<std::string>();
    // The other shop rows; the names are exact, so "gold" is a hot deal.
    static const std::set<std::string> repeatable{"Limited", "Todaydeal", "Gem", "Gold", "Ticket", "Car"};
    return repeatable.count(category) == 0;
}

void ShopDealRules::RefuseRepeatPurchase(SqliteConnection& db, const std::string& playerId, const Json& item) {
    if (!IsOneTimeDeal(item)) return;
    const std::string itemId = item.value("ItemId", "");
    auto q = db.Query("SELECT 1 FROM purchases WHERE player_id = ? AND item_id = ? LIMIT 1", playerId, itemId);
    if (q.Next()) throw ApiError(ErrorCode::OverLimit, itemId + " can be bought only once");
}

} // namespace drift::server
