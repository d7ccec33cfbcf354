#include "server/SqliteTransaction.h"

namespace drift::server {

SqliteTransaction::SqliteTransaction(SqliteConnection& db, Kind kind) : db(db) {
    db.Exec(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

SqliteTransaction::~SqliteTransaction() {
    if (!open) return;
    try {
        db.Exec("ROLLBACK");
    } catch (...) {
        // The connection already left the transaction (a failed statement rolled it back).
    }
}

void SqliteTransaction::Commit() {
    db.Exec("COMMIT");
    open = false;
}

SqliteSavepoint::SqliteSavepoint(SqliteConnection& db) : db(db) { db.Exec("SAVEPOINT handler"); }

SqliteSavepoint::~SqliteSavepoint() {
    if (open) {
        try {
            Rollback();
        } catch (...) {
        }
    }
}

void SqliteSavepoint::Release() {
    db.Exec("RELEASE handler");
    open = false;
}

void SqliteSavepoint::Rollback() {
    db.Exec("ROLLBACK TO handler");
    db.Exec("RELEASE handler");
    open = false;
}

} // namespace drift::server
