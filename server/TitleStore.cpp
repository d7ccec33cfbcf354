/*
 * Opens a title's SQLite database, brings its tables up to date and ties the file to one title id.
 * The constructor first tries to do this in a write transaction; if the file cannot be written, it
 * falls back to reading the id and ticket key already stored, and keeps the reason in
 * startWarning. The static helpers work on the connection they are given, so their writes belong
 * to whatever transaction the caller has open on it. Single values such as the title id and the
 * sequence counters live in the meta table.
 */
#include "server/TitleStore.h"

#include <stdexcept>

#include "server/Sessions.h"
#include "server/SqliteTransaction.h"

namespace drift::server {

namespace {
// Each statement has IF NOT EXISTS, so the script can run at every writable start without touching
// existing rows. For the same reason it never changes a table that is already there: a new column
// has to be added here for new databases and in CreateSchema for old ones. In links, the two keys
// together let an external id belong to one player and give a player at most one link of each
// kind. The statistics_board index sorts equal values by the lower seq first.
const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS players(
  id TEXT PRIMARY KEY,
  title_player_id TEXT NOT NULL UNIQUE,
  created INTEGER NOT NULL,
  first_login INTEGER,
  last_login INTEGER,
  banned INTEGER NOT NULL DEFAULT 0,
  display_name TEXT UNIQUE,
  origination TEXT NOT NULL,
  language TEXT,
  profile_version INTEGER NOT NULL DEFAULT 0,
  data_version INTEGER NOT NULL DEFAULT 0,
  readonly_version INTEGER NOT NULL DEFAULT 0,
  bot INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS links(
  kind TEXT NOT NULL, external_id TEXT NOT NULL,
  player_id TEXT NOT NULL REFERENCES players(id),
  PRIMARY KEY(kind, external_id), UNIQUE(player_id, kind)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS sessions(
  ticket TEXT PRIMARY KEY, entity_token TEXT NOT NULL UNIQUE,
  player_id TEXT NOT NULL REFERENCES players(id),
  created INTEGER NOT NULL, expires INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires);
CREATE TABLE IF NOT EXISTS user_data(
  player_id TEXT NOT NULL REFERENCES players(id), key TEXT NOT NULL, value TEXT NOT NULL,
  permission TEXT NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY(player_id, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS readonly_data(
  player_id TEXT NOT NULL REFERENCES players(id), key TEXT NOT NULL, value TEXT NOT NULL,
  permission TEXT NOT NULL, updated INTEGER NOT NULL, PRIMARY KEY(player_id, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS statistics(
  player_id TEXT NOT NULL REFERENCES players(id), name TEXT NOT NULL, value INTEGER NOT NULL,
  seq INTEGER NOT NULL, PRIMARY KEY(player_id, name)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS statistics_board ON statistics(name, value DESC, seq ASC);
CREATE TABLE IF NOT EXISTS statistic_rules(
  name TEXT PRIMARY KEY, aggregation TEXT NOT NULL, min_value INTEGER NOT NULL, max_value INTEGER NOT NULL,
  max_step INTEGER) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS currencies(
  code TEXT PRIMARY KEY, display_name TEXT NOT NULL, initial INTEGER NOT NULL,
  recharge_rate INTEGER NOT NULL, recharge_max INTEGER NOT NULL, position INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS currency_grants(
  code TEXT PRIMARY KEY, max_per_call INTEGER NOT NULL, max_per_day INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS currency_log(
  id INTEGER PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id), code TEXT NOT NULL,
  amount INTEGER NOT NULL, reason TEXT NOT NULL, time INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS currency_log_by_player ON currency_log(player_id, code, time);
CREATE TABLE IF NOT EXISTS balances(
  player_id TEXT NOT NULL REFERENCES players(id), code TEXT NOT NULL, balance INTEGER NOT NULL,
  anchor INTEGER NOT NULL, PRIMARY KEY(player_id, code)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS items(
  instance_id TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id), item_id TEXT NOT NULL,
  item_class TEXT, catalog_version TEXT NOT NULL, display_name TEXT, purchase_date INTEGER NOT NULL,
  remaining_uses INTEGER, unit_currency TEXT, unit_price INTEGER NOT NULL DEFAULT 0,
  bundle_parent TEXT, bundle_contents TEXT, custom_data TEXT, annotation TEXT, seq INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS items_by_player ON items(player_id, seq);
CREATE TABLE IF NOT EXISTS catalog_items(
  catalog_version TEXT NOT NULL, item_id TEXT NOT NULL, position INTEGER NOT NULL, item TEXT NOT NULL,
  PRIMARY KEY(catalog_version, item_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS stores(
  catalog_version TEXT NOT NULL, store_id TEXT NOT NULL, store TEXT NOT NULL,
  PRIMARY KEY(catalog_version, store_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS title_data(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS news(
  news_id TEXT PRIMARY KEY, timestamp INTEGER NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS coupons(
  code TEXT PRIMARY KEY, catalog_version TEXT NOT NULL, item_ids TEXT NOT NULL,
  max_uses INTEGER NOT NULL, uses INTEGER NOT NULL DEFAULT 0, expires INTEGER) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS coupon_redemptions(
  code TEXT NOT NULL, player_id TEXT NOT NULL REFERENCES players(id), redeemed INTEGER NOT NULL,
  PRIMARY KEY(code, player_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS player_events(
  event_id TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id), name TEXT NOT NULL,
  timestamp INTEGER NOT NULL, received INTEGER NOT NULL, body TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS player_events_by_player ON player_events(player_id, received);
CREATE TABLE IF NOT EXISTS friends(
  player_id TEXT NOT NULL REFERENCES players(id), friend_id TEXT NOT NULL REFERENCES players(id),
  tags TEXT NOT NULL DEFAULT '[]', PRIMARY KEY(player_id, friend_id)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS push_registrations(
  player_id TEXT PRIMARY KEY REFERENCES players(id), token TEXT NOT NULL, updated INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS white_list(display_name TEXT PRIMARY KEY) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS player_tags(
  player_id TEXT NOT NULL REFERENCES players(id), tag TEXT NOT NULL, PRIMARY KEY(player_id, tag));
CREATE TABLE IF NOT EXISTS function_claims(
  id INTEGER PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id), kind TEXT NOT NULL, key TEXT NOT NULL,
  time INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS function_claims_by_player ON function_claims(player_id, kind, key, time);
CREATE TABLE IF NOT EXISTS purchases(
  id INTEGER PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id), item_id TEXT NOT NULL,
  catalog_version TEXT NOT NULL, currency TEXT NOT NULL, price INTEGER NOT NULL, time INTEGER NOT NULL,
  claimed INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS purchases_by_player ON purchases(player_id, item_id, claimed);
CREATE TABLE IF NOT EXISTS player_checkins(
  player_id TEXT PRIMARY KEY REFERENCES players(id), day INTEGER NOT NULL) WITHOUT ROWID;
)SQL";
} // namespace

// The parameter titleId hides the member of the same name and has been moved from by the time the
// body runs, so the body has to use this->titleId.
TitleStore::TitleStore(std::string titleId, const std::string& databasePath, size_t connections,
                       const SqliteOpenOptions& options)
    : titleId(std::move(titleId)), pool(databasePath, connections, options) {
    auto db = pool.Acquire();
    if (db->IsReadOnly()) {
        startWarning = "the file is read-only";
    } else {
        try {
            // Schema, title id and ticket key are committed together, so a start that fails
            // halfway does not leave a file with an id but no key, which the read-only path below
            // would refuse.
            SqliteTransaction tx(*db, SqliteTransaction::Kind::Write);
            CreateSchema(*db);
            auto stored = Meta(*db, "title_id");
            // The first writable start claims the file for its title. If it was claimed as "A" and
            // is opened as "B", the runtime_error below is not a SqliteError, so it passes the
            // catch and construction fails.
            if (!stored) SetMeta(*db, "title_id", this->titleId);
            else if (*stored != this->titleId)
                throw std::runtime_error("database " + databasePath + " belongs to title " + *stored + ", not " +
                                         this->titleId);
            ticketKey = Sessions::LoadOrCreateKey(*db);
            tx.Commit();
            return;
        } catch (const SqliteError& e) {
            // Only a storage fault leads to the read path; any other database error ends the
            // start. Unwinding has already destroyed tx here, so the same connection can begin the
            // read transaction below.
            if (!e.IsStorageFault()) throw;
            startWarning = e.what();
        }
    }
    // The file cannot be written now: serve what it holds if it is a complete title database.
    SqliteTransaction tx(*db, SqliteTransaction::Kind::Read);
    // A query on a missing table is an error in SQLite, so an empty file is detected here first
    // and ends in the message below that it has no title yet.
    bool hasMeta = db->Query("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'meta'").Next();
    auto stored = hasMeta ? Meta(*db, "title_id") : std::nullopt;
    auto key = hasMeta ? Meta(*db, "ticket_key") : std::nullopt;
    // Both values are required, because a ticket key made now could not be saved in this file.
    if (!stored || !key)
        throw std::runtime_error("database " + databasePath + " cannot be written and has no title yet: " +
                                 startWarning);
    // The check is repeated because the write path may have been skipped, or may have failed
    // before it compared the ids.
    if (*stored != this->titleId)
        throw std::runtime_error("database " + databasePath + " belongs to title " + *stored + ", not " +
                                 this->titleId);
    ticketKey = *key;
}

// Waits up to the given time for the title's write lock and hands it to the caller, who has to
// keep the returned object for as long as it writes: destroying it releases the lock. On timeout
// it throws a SqliteError with SQLite's busy code, so callers meet the same error type as for a
// busy database.
std::unique_lock<WaitLimitedLock> TitleStore::LockWrites(std::chrono::milliseconds wait) {
    std::unique_lock lock(writeMutex, std::defer_lock);
    if (!lock.try_lock_for(wait))
        throw SqliteError("the title's write lock is held by another request for too long", 5 /* SQLITE_BUSY */);
    return lock;
}

// Creates missing tables, then adds columns that older databases lack. On a new database kSchema
// has already made both columns, so neither ALTER runs, and repeated calls change nothing. The
// constructor calls this before its first use of Meta, which needs the meta table.
void TitleStore::CreateSchema(SqliteConnection& db) {
    db.Exec(kSchema);
    // Coupons got their expiry later: a database made before has the table without it.
    bool hasExpiry = false;
    // Column 1 of table_info is the column's name. The query's scope is the loop, so it is
    // destroyed before the ALTER below changes the table.
    for (auto q = db.Query("PRAGMA table_info(coupons)"); q.Next();)
        if (q.Text(1) == "expires") hasExpiry = true;
    // The column is nullable, so coupons already in the table get a NULL expiry.
    if (!hasExpiry) db.Exec("ALTER TABLE coupons ADD COLUMN expires INTEGER");
    // Players got the bot flag later (the league's bots and accounts the tools made).
    bool hasBot = false;
    for (auto q = db.Query("PRAGMA table_info(players)"); q.Next();)
        if (q.Text(1) == "bot") hasBot = true;
    // SQLite adds a NOT NULL column only with a non-null default; players already in the table get
    // 0.
    if (!hasBot) db.Exec("ALTER TABLE players ADD COLUMN bot INTEGER NOT NULL DEFAULT 0");
}

// A missing key gives nullopt, which stays distinct from a stored empty text. The constructor
// relies on this to recognise a database without a title.
std::optional<std::string> TitleStore::Meta(SqliteConnection& db, const std::string& key) {
    auto q = db.Query("SELECT value FROM meta WHERE key = ?", key);
    if (!q.Next()) return std::nullopt;
    return q.Text(0);
}

void TitleStore::SetMeta(SqliteConnection& db, const std::string& key, const std::string& value) {
    db.Run("INSERT INTO meta(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value",
           key, value);
}

// Counts up in meta under "seq." plus the name and returns the new number: the first call inserts
// '1' and returns 1, the next returns 2. The value column holds text, hence the casts. The update
// and the read are separate statements, so the caller needs a write transaction around the call;
// otherwise two callers could both increment first and then read the same number.
int64_t TitleStore::NextSequence(SqliteConnection& db, const std::string& name) {
    std::string key = "seq." + name;
    db.Run("INSERT INTO meta(key, value) VALUES(?, '1') "
           "ON CONFLICT(key) DO UPDATE SET value = CAST(CAST(value AS INTEGER) + 1 AS TEXT)",
           key);
    return std::stoll(Meta(db, key).value_or("1"));
}

} // namespace drift::server
