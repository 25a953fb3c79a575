/*
 * Wraps one sqlite3 prepared statement: it is compiled or throws on construction, bound by 1-based
 * position, stepped row by row or run to the end, and read column by column; the object owns the
 * handle and hands it over on move.
 */
#include "backend/SqlStatement.h"

#include <sqlite3.h>

#include <stdexcept>

SqlStatement::SqlStatement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("sqlite prepare: ") + sqlite3_errmsg(db));
}

// sqlite3_finalize on a null handle does nothing, so a moved-from statement is destroyed
// harmlessly.
SqlStatement::~SqlStatement() { sqlite3_finalize(stmt_); }

SqlStatement::SqlStatement(SqlStatement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) {
    other.stmt_ = nullptr;
}

SqlStatement& SqlStatement::bind(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may die right after binding, as
    // the temporary in the const char* overload does.
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
}

SqlStatement& SqlStatement::bind(int index, const char* value) {
    return value ? bind(index, std::string(value)) : bindNull(index);
}

SqlStatement& SqlStatement::bind(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

SqlStatement& SqlStatement::bind(int index, double value) {
    sqlite3_bind_double(stmt_, index, value);
    return *this;
}

SqlStatement& SqlStatement::bindBlob(int index, const std::string& bytes) {
    sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
}

SqlStatement& SqlStatement::bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

bool SqlStatement::step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Any other code, such as a constraint failure or a busy database, throws with the
    // connection's message.
    throw std::runtime_error(std::string("sqlite step: ") + sqlite3_errmsg(db_));
}

int SqlStatement::run() {
    while (step()) {
    }
    // sqlite3_changes reports the connection's last finished INSERT, UPDATE or DELETE; after a
    // SELECT it is the count left from an earlier statement.
    return sqlite3_changes(db_);
}

std::string SqlStatement::text(int column) const {
    return optionalText(column).value_or("");
}

std::optional<std::string> SqlStatement::optionalText(int column) const {
    auto p = sqlite3_column_text(stmt_, column);
    if (!p) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

int64_t SqlStatement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

double SqlStatement::real(int column) const { return sqlite3_column_double(stmt_, column); }

std::string SqlStatement::blob(int column) const {
    auto p = sqlite3_column_blob(stmt_, column);
    // SQLite gives a null pointer for a NULL column and also for a zero-length blob; both come
    // back empty.
    if (!p) return {};
    return std::string(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

bool SqlStatement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
