#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement; values are always bound, never spliced into the SQL text.
class SqlStatement {
public:
    SqlStatement(sqlite3* db, const char* sql);  // throws std::runtime_error
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;
    SqlStatement(SqlStatement&& other) noexcept;

    // Binds by position, counted from 1.
    SqlStatement& bind(int index, const std::string& value);
    SqlStatement& bind(int index, const char* value);
    SqlStatement& bind(int index, int64_t value);
    SqlStatement& bind(int index, int value) { return bind(index, static_cast<int64_t>(value)); }
    SqlStatement& bind(int index, double value);
    SqlStatement& bindBlob(int index, const std::string& bytes);
    SqlStatement& bindNull(int index);

    template <class... A>
    SqlStatement& bindAll(const A&... values) {
        int i = 0;
        (bind(++i, values), ...);
        return *this;
    }

    // True while a row is available; throws on an error.
    bool step();
    // Runs to completion; answers the number of changed rows.
    int run();

    std::string text(int column) const;  // "" for NULL
    std::optional<std::string> optionalText(int column) const;
    int64_t integer(int column) const;
    double real(int column) const;
    std::string blob(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};
