/*
 * Answers catalog and store lookups straight from the database, parsing the stored JSON text on
 * each call. Nothing is cached, so callers see what their own connection sees.
 */
#include "server/Catalog.h"

#include "server/ApiError.h"
#include "server/TitleStore.h"

namespace drift::server {

std::string Catalog::PrimaryVersion(SqliteConnection& db) {
    return TitleStore::Meta(db, "catalog.primary").value_or("Garage");
}

// A version exists once it has at least one item row; a version with stores alone does not count.
bool Catalog::Exists(SqliteConnection& db, const std::string& version) {
    auto q = db.Query("SELECT 1 FROM catalog_items WHERE catalog_version = ? LIMIT 1", version);
    return q.Next();
}

void Catalog::RequireExists(SqliteConnection& db, const std::string& version) {
    if (!Exists(db, version)) throw ApiError(ErrorCode::CatalogNotConfigured, "No catalog named " + version);
}

Catalog::Json Catalog::Items(SqliteConnection& db, const std::string& version) {
    Json out = Json::array();
    // An unknown version gives an empty array rather than an error, so a caller that must tell the
    // two apart calls RequireExists first.
    auto q = db.Query("SELECT item FROM catalog_items WHERE catalog_version = ? ORDER BY position", version);
    while (q.Next()) out.push_back(Json::parse(q.Text(0)));
    return out;
}

std::optional<Catalog::Json> Catalog::Item(SqliteConnection& db, const std::string& version,
                                           const std::string& itemId) {
    auto q = db.Query("SELECT item FROM catalog_items WHERE catalog_version = ? AND item_id = ?", version, itemId);
    // A missing item is an empty optional, while stored text that is not valid JSON throws from
    // the parse.
    if (!q.Next()) return std::nullopt;
    return Json::parse(q.Text(0));
}

std::optional<Catalog::Json> Catalog::Store(SqliteConnection& db, const std::string& version,
                                            const std::string& storeId) {
    auto q = db.Query("SELECT store FROM stores WHERE catalog_version = ? AND store_id = ?", version, storeId);
    if (!q.Next()) return std::nullopt;
    return Json::parse(q.Text(0));
}

} // namespace drift::server
