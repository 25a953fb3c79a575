#pragma once
#include <cstdint>
#include <optional>
#include <string>

class Database;

// The tries Throttle counts, one row a key.
class ThrottleStore {
public:
    struct Tries {
        int64_t count = 0;
        double last = 0;          // the last try
        double blockedUntil = 0;  // 0: not blocked
    };

    static void createTable(Database& db);
    static std::optional<Tries> find(Database& db, const std::string& key);
    static void put(Database& db, const std::string& key, const Tries& tries);
    static void remove(Database& db, const std::string& key);
};
