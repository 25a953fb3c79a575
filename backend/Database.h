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
    SqlStatement prepare(const char* sql) { return SqlStatement(db_, sql); }
    // Fixed SQL only (schema, transactions); never text from a request.
    void exec(const char* sql);
    int64_t lastInsertId() const;

private:
    sqlite3* db_ = nullptr;
    std::recursive_mutex mutex_;
};
