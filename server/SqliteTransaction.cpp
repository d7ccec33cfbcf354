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

SqliteSavepoint::SqliteSavepoint(SqliteConnection& db, const char* name) : db(db), name(name) {
    db.Exec(("SAVEPOINT " + this->name).c_str());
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
    db.Exec(("RELEASE " + name).c_str());
    open = false;
}

void SqliteSavepoint::Rollback() {
    db.Exec(("ROLLBACK TO " + name).c_str());
    db.Exec(("RELEASE " + name).c_str());
    open = false;
}

} // namespace drift::server
