#pragma once
#include <cstdint>
#include <optional>
#include <string>

class Database;

// The login tokens: which shop each belongs to and when it was last used.
class TokenStore {
public:
    struct Token {
        int64_t shopId = 0;
        double lastUse = 0;  // its creation when never used since
    };

    static void createTable(Database& db);
    static void add(Database& db, const std::string& token, int64_t shopId, double now);
    static std::optional<Token> find(Database& db, const std::string& token);
    static void touch(Database& db, const std::string& token, double now);
    // False when there was no such token.
    static bool remove(Database& db, const std::string& token);
    static void removeForShop(Database& db, int64_t shopId);
};
