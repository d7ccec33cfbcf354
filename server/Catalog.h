#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/SqliteConnection.h"

namespace drift::server {

// The title's catalogs and stores as seeded from its content. Items are kept as the platform's
// catalog-item JSON in their listed order (price maps keep their order; custom data stays text).
class Catalog {
public:
    using Json = nlohmann::ordered_json;

    // The catalog version used when a request names none ("Garage").
    static std::string PrimaryVersion(SqliteConnection& db);
    static bool Exists(SqliteConnection& db, const std::string& version);
    // Throws CatalogNotConfigured.
    static void RequireExists(SqliteConnection& db, const std::string& version);
    static Json Items(SqliteConnection& db, const std::string& version);
    static std::optional<Json> Item(SqliteConnection& db, const std::string& version, const std::string& itemId);
    static std::optional<Json> Store(SqliteConnection& db, const std::string& version, const std::string& storeId);
};

} // namespace drift::server
