/*
 * Keeps item instances as rows of the items table and turns them into JSON records. Every read
 * uses one column list and one row reader. A grant looks up the catalog item, then either adds
 * uses to a stack the player already has or inserts a row and recurses into the bundle's contents.
 * Consuming counts down the same remaining-uses column and deletes the row at zero. No transaction
 * is opened here, so a grant of several rows is all or nothing only when the caller holds one
 * around it.
 */
#include "server/Inventory.h"

#include "server/ApiError.h"
#include "server/Catalog.h"
#include "server/RandomId.h"
#include "server/TitleStore.h"
#include "server/Wallet.h"
#include "server/WireTime.h"

namespace drift::server {

namespace {
// ReadInstance reads these columns by index, so their order must change together with it. The
// trailing space lets callers append their WHERE clause.
const char* kSelectInstance =
    "SELECT instance_id, item_id, item_class, catalog_version, display_name, purchase_date, remaining_uses, "
    "unit_currency, unit_price, bundle_parent, bundle_contents, custom_data, annotation FROM items ";

// A NULL column leaves its key out of the record instead of writing a JSON null. Bundle contents
// and custom data are stored as JSON text, and parse throws if that text is malformed.
Inventory::Json ReadInstance(const SqliteQuery& q) {
    Inventory::Json item;
    item["ItemId"] = q.Text(1);
    item["ItemInstanceId"] = q.Text(0);
    if (!q.IsNull(2)) item["ItemClass"] = q.Text(2);
    item["PurchaseDate"] = FormatWireTime(q.Int(5));
    if (!q.IsNull(6)) item["RemainingUses"] = q.Int(6);
    if (!q.IsNull(7)) item["UnitCurrency"] = q.Text(7);
    item["UnitPrice"] = q.Int(8);
    if (!q.IsNull(9)) item["BundleParent"] = q.Text(9);
    if (!q.IsNull(10)) item["BundleContents"] = Inventory::Json::parse(q.Text(10));
    item["CatalogVersion"] = q.Text(3);
    if (!q.IsNull(4)) item["DisplayName"] = q.Text(4);
    if (!q.IsNull(11)) item["CustomData"] = Inventory::Json::parse(q.Text(11));
    if (!q.IsNull(12)) item["Annotation"] = q.Text(12);
    return item;
}

// A value of another type counts as absent, so an odd catalog entry does not make the grant throw.
std::optional<std::string> TextField(const Inventory::Json& item, const char* key) {
    auto it = item.find(key);
    if (it == item.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}
} // namespace

Inventory::Json Inventory::Instances(SqliteConnection& db, const std::string& playerId) {
    Json out = Json::array();
    // A topped-up stack keeps its place in this order, because adding uses does not touch seq.
    auto q = db.Query(std::string(kSelectInstance) + "WHERE player_id = ? ORDER BY seq", playerId);
    while (q.Next()) out.push_back(ReadInstance(q));
    return out;
}

Inventory::Json Inventory::InstanceById(SqliteConnection& db, const std::string& instanceId) {
    auto q = db.Query(std::string(kSelectInstance) + "WHERE instance_id = ?", instanceId);
    // An unknown id gives a JSON null, not an error.
    if (!q.Next()) return Json();
    return ReadInstance(q);
}

Inventory::Json Inventory::Grant(SqliteConnection& db, const std::string& playerId, const std::string& catalogVersion,
                                 const std::string& itemId, int64_t now, const ItemPrice& price,
                                 const std::string& annotation) {
    return Grant(db, playerId, catalogVersion, itemId, now, price, annotation, std::nullopt, 0);
}

// The answer lists the item's own instance first, then those of its children, depth first. The
// outermost item has depth 0, so five levels pass: a bundle that contains itself inserts five
// instances and throws on the sixth call, leaving the undoing to the caller's transaction.
Inventory::Json Inventory::Grant(SqliteConnection& db, const std::string& playerId, const std::string& catalogVersion,
                                 const std::string& itemId, int64_t now, const ItemPrice& price,
                                 const std::string& annotation, const std::optional<std::string>& parent, int depth) {
    // Bundles inside bundles are allowed, but a cycle in the content must not recurse forever.
    if (depth > 4) throw ApiError(ErrorCode::InternalServerError, "Bundle nesting too deep for " + itemId, 500);
    auto item = Catalog::Item(db, catalogVersion, itemId);
    if (!item) {
        ApiError error(ErrorCode::ItemNotFound, "No item " + itemId + " in catalog " + catalogVersion);
        error.Detail("ItemId", "The catalog has no item " + itemId + ".");
        throw error;
    }
    Json granted = Json::array();

    // Stays empty without a positive integer UsageCount; the instance then has no use count and
    // Consume refuses it.
    std::optional<int64_t> uses;
    if (auto c = item->find("Consumable"); c != item->end() && c->is_object()) {
        if (auto u = c->find("UsageCount"); u != c->end() && u->is_number_integer() && u->get<int64_t>() > 0)
            uses = u->get<int64_t>();
    }
    // A bundle's child never joins a stack, so it keeps its own row and its BundleParent.
    bool stackable = item->value("IsStackable", false) && uses && !parent;
    if (stackable) {
        // Takes the oldest stack of the same catalog version. With 3 uses left and a UsageCount of
        // 5 it ends at 8, and UsesIncrementedBy says 5. The row keeps its first price, annotation
        // and purchase date.
        auto q = db.Query("SELECT instance_id FROM items WHERE player_id = ? AND item_id = ? AND catalog_version = ? "
                          "AND remaining_uses IS NOT NULL ORDER BY seq LIMIT 1",
                          playerId, itemId, catalogVersion);
        if (q.Next()) {
            std::string instanceId = q.Text(0);
            db.Run("UPDATE items SET remaining_uses = remaining_uses + ? WHERE instance_id = ?", *uses, instanceId);
            Json instance = InstanceById(db, instanceId);
            instance["UsesIncrementedBy"] = *uses;
            granted.push_back(instance);
            return granted;
        }
    }

    std::optional<std::string> contents;
    // Points into `item`, which lives until the end of the call.
    const Json* bundle = nullptr;
    if (auto b = item->find("Bundle"); b != item->end() && b->is_object()) {
        bundle = &*b;
        if (auto list = b->find("BundledItems"); list != b->end() && list->is_array()) contents = list->dump();
    }
    std::string instanceId = RandomId::Hex(8);
    // Fourteen arguments fill fifteen columns, since custom_data is a literal NULL; a new column
    // must keep both lists in step.
    db.Run("INSERT INTO items(instance_id, player_id, item_id, item_class, catalog_version, display_name, "
           "purchase_date, remaining_uses, unit_currency, unit_price, bundle_parent, bundle_contents, custom_data, "
           "annotation, seq) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, ?)",
           instanceId, playerId, itemId, TextField(*item, "ItemClass"), catalogVersion,
           TextField(*item, "DisplayName"), now, uses,
           price.currency.empty() ? std::optional<std::string>() : std::optional<std::string>(price.currency),
           price.amount, parent, contents,
           annotation.empty() ? std::optional<std::string>() : std::optional<std::string>(annotation),
           TitleStore::NextSequence(db, "items"));
    Json instance = InstanceById(db, instanceId);
    if (uses) instance["UsesIncrementedBy"] = *uses;
    granted.push_back(instance);

    if (bundle) {
        if (auto list = bundle->find("BundledItems"); list != bundle->end() && list->is_array()) {
            // An id listed twice gives two instances. An unknown child id throws ItemNotFound out
            // of the whole grant.
            for (const auto& child : *list) {
                if (!child.is_string()) continue;
                // Children get the default price, so the cost stands only on the bundle that was
                // bought.
                for (auto& g : Grant(db, playerId, catalogVersion, child.get<std::string>(), now, ItemPrice{}, annotation,
                                     instanceId, depth + 1))
                    granted.push_back(g);
            }
        }
        if (auto vc = bundle->find("BundledVirtualCurrencies"); vc != bundle->end() && vc->is_object()) {
            // An explicit iterator is needed for the key, which is the currency code. A nested
            // bundle pays out its own currencies in its own call.
            for (auto it = vc->begin(); it != vc->end(); ++it)
                if (it->is_number_integer())
                    Wallet::Change(db, playerId, it.key(), it->get<int64_t>(), now, "Bundle:" + itemId);
        }
    }
    return granted;
}

int32_t Inventory::Consume(SqliteConnection& db, const std::string& playerId, const std::string& instanceId,
                           int32_t count) {
    // Matching the owner too makes another player's instance look the same as one that does not
    // exist.
    auto q = db.Query("SELECT remaining_uses FROM items WHERE instance_id = ? AND player_id = ?", instanceId, playerId);
    if (!q.Next()) {
        ApiError error(ErrorCode::ItemNotFound, "The player owns no item instance " + instanceId);
        error.Detail("ItemInstanceId", "No such item instance.");
        throw error;
    }
    if (q.IsNull(0)) throw ApiError(ErrorCode::NoRemainingUses, "Item instance " + instanceId + " is not consumable");
    int64_t remaining = q.Int(0);
    // Checked before any write, so a refusal leaves the row as it was. Using 2 of 5 stores 3;
    // using 3 of 3 deletes the row and answers 0, and a further call gets ItemNotFound.
    if (remaining < count)
        throw ApiError(ErrorCode::NoRemainingUses, "Item instance " + instanceId + " has only " +
                                                       std::to_string(remaining) + " uses left");
    remaining -= count;
    if (remaining == 0) db.Run("DELETE FROM items WHERE instance_id = ?", instanceId);
    else db.Run("UPDATE items SET remaining_uses = ? WHERE instance_id = ?", remaining, instanceId);
    return static_cast<int32_t>(remaining);
}

} // namespace drift::server
