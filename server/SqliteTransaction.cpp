/*
 * Ties transactions and savepoints to scope: constructors open them, destructors undo them while
 * `open` is true, and `open` turns false only after the ending statement succeeded.
 */
#include "server/SqliteTransaction.h"

namespace drift::server {

SqliteTransaction::SqliteTransaction(SqliteConnection& db, Kind kind) : db(db) {
    db.Run(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

SqliteTransaction::~SqliteTransaction() {
    if (!open) return;
    try {
        db.Run("ROLLBACK");
    } catch (...) {
        // The connection already left the transaction (a failed statement rolled it back).
    }
}

void SqliteTransaction::Commit() {
    db.Run("COMMIT");
    open = false;
}

SqliteSavepoint::SqliteSavepoint(SqliteConnection& db, const char* name) : db(db), name(name) {
    db.Run("SAVEPOINT " + this->name);
}

SqliteSavepoint::~SqliteSavepoint() {
    if (open) {
        try {
            Rollback();
        } catch (...) {
        }
    }
}

void SqliteSavepoint::Release() {
    db.Run("RELEASE " + name);
    open = false;
}

void SqliteSavepoint::Rollback() {
    db.Run("ROLLBACK TO " + name);
    // ROLLBACK TO undoes the changes but keeps the savepoint on SQLite's stack; RELEASE then
    // removes it.
    db.Run("RELEASE " + name);
    open = false;
}

} // namespace drift::server
