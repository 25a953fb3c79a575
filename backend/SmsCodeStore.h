#pragma once
#include <cstdint>
#include <optional>
#include <string>

class Database;

// The SMS code waiting for each number, with its expiry and the wrong guesses against it.
class SmsCodeStore {
public:
    struct Code {
        std::string code;
        double expires = 0;
        int64_t attempts = 0;
    };

    // Replaces the number's earlier code.
    static void createTable(Database& db);
    static void put(Database& db, const std::string& phone, const std::string& code, double expires);
    static std::optional<Code> find(Database& db, const std::string& phone);
    static void remove(Database& db, const std::string& phone);
    static void countMiss(Database& db, const std::string& phone);
};
