#pragma once
#include <string>

#include "server/SqliteConnection.h"

namespace drift::server {

// The title's content as files in a folder (content/title/, format in its README.md): title ids,
// title data, currencies, catalogs, stores, news, coupons and statistic aggregations. Seeding
// replaces the content tables in one transaction and leaves every player's data alone; a broken
// file stops the seed with a message naming it, and nothing is written.
class TitleContent {
public:
    struct TitleIds {
        std::string live;
        std::string development;
    };

    static TitleIds ReadTitleIds(const std::string& contentDir);
    // Seeds when the database has never been seeded, or always with `force`. Answers whether it seeded.
    static bool Seed(SqliteConnection& db, const std::string& contentDir, bool force);
};

} // namespace drift::server
