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
    // Whether the database was seeded with the current format of the content tables (a database
    // seeded by an older format needs seeding again; its players' data stays).
    static bool IsSeeded(SqliteConnection& db);
    // Seeded with the current format from exactly these files: the digest of the folder's JSON
    // files (names and contents; the bots file aside, which `seed-bots` reads) is the one kept
    // in the database's meta at the last seed. A changed folder needs seeding again.
    static bool IsCurrent(SqliteConnection& db, const std::string& contentDir);
    static std::string ContentDigest(const std::string& contentDir);
    // The league's bots (`TitleBots`), beside the title content but not part of its seed.
    static constexpr const char* kBotsFile = "bots.json";
    // Seeds when the database is not current (IsCurrent), or always with `force`. Answers whether it seeded.
    static bool Seed(SqliteConnection& db, const std::string& contentDir, bool force);
};

} // namespace drift::server
