#pragma once
#include <cstdint>
#include <string>

#include "server/SqliteConnection.h"

namespace drift::server {

// The league's bots: players the service keeps so that a ranked search on a fresh install always
// finds rivals near any standing. They come from <content>/bots.json (written by the game's
// make-recordings tool; format in content/title/README.md), never from the title content's seed,
// which leaves player data alone. Putting them is idempotent: a bot is found by its custom id
// and made once; its display name, league points, car, track records and public recordings are
// then set to the file's values, so running it again changes no value and a changed file updates
// the bots in place. One transaction; a broken file stops it with a message and writes nothing.
class TitleBots {
public:
    // Answers the number of bots the file holds (0 when there is no file).
    static int Seed(SqliteConnection& db, const std::string& contentDir, int64_t nowMs);
    // Whether the bots were last put from exactly this file (its digest in the database's meta).
    static bool IsCurrent(SqliteConnection& db, const std::string& contentDir);
};

} // namespace drift::server
