#pragma once
#include "platform/base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

class Database;

// The map cloud's shop points: each shop code's stored fields as one JSON object.
class MapPointStore {
public:
    static void createTable(Database& db);
    static std::optional<base::Json> find(Database& db, const std::string& shopCode);
    // The new point's row id; nothing when the code has a point already.
    static std::optional<int64_t> create(Database& db, const std::string& shopCode, const base::Json& fields,
                                         double now);
    static void update(Database& db, const std::string& shopCode, const base::Json& fields, double now);
};
