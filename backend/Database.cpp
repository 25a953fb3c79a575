/*
 * Opens one serialized SQLite connection and runs fixed SQL on it. Transaction maps onto a
 * savepoint named tx, which starts a transaction when none is open and nests inside one that is.
 */
#include "backend/Database.h"

#include <sqlite3.h>

#include <stdexcept>

Database::Database(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("cannot open database " + path + ": " + message);
    }
    // Waits up to 5000 ms on a locked file before a statement fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    // Applies per connection in SQLite, and the ON DELETE CASCADE clauses act only with it on.
    exec("PRAGMA foreign_keys=ON");
}

Database::~Database() { sqlite3_close(db_); }

void Database::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("sqlite: " + message);
    }
}

int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

Database::Transaction::Transaction(Database& db) : db_(db), lock_(db.lock()) { db_.exec("SAVEPOINT tx"); }

Database::Transaction::~Transaction() {
    if (!open_) return;
    try {
        // Undoes the writes, then releases the savepoint to end it; lock_ is still held, since
        // members are destroyed after this body.
        db_.exec("ROLLBACK TO tx");
        db_.exec("RELEASE tx");
    } catch (...) {
        // SQLite has already rolled the transaction back when it cannot roll back to the savepoint.
    }
}

void Database::Transaction::commit() {
    // If RELEASE throws, open_ stays true and the destructor rolls back.
    db_.exec("RELEASE tx");
    open_ = false;
}
