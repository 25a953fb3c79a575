#pragma once
#include "backend/SqlStatement.h"

#include <mutex>
#include <string>

struct sqlite3;

// The back end's SQLite file. One connection shared by the server's threads: every use
// holds lock() for its statements, so a read-check-write sequence is atomic as well.
class Database {
public:
    explicit Database(const std::string& path);  // throws std::runtime_error
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    [[nodiscard]] std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(mutex_); }

    // Writes that stand or fall together: holds the lock and a savepoint from construction;
    // commit() keeps them, going out of scope without it (a throw, an early answer) undoes them.
    // Nests: an inner one commits into the outer.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        void commit();

    private:
        Database& db_;
        std::unique_lock<std::recursive_mutex> lock_;
        bool open_ = true;
    };

    SqlStatement prepare(const char* sql) { return SqlStatement(db_, sql); }
    // Fixed SQL only (schema, transactions); never text from a request.
    void exec(const char* sql);
    int64_t lastInsertId() const;

private:
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
};
