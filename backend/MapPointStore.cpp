/*
 * Stores each shop code's map point as one serialized JSON object, with its creation and update
 * times, in a table keyed by the code.
 */
#include "backend/MapPointStore.h"

#include "backend/Database.h"

void MapPointStore::createTable(Database& db) {
    auto lock = db.lock();
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS poi (
    shop_code TEXT PRIMARY KEY,
    fields TEXT NOT NULL,
    created REAL NOT NULL,
    updated REAL NOT NULL
);
)sql");
}

std::optional<base::Json> MapPointStore::find(Database& db, const std::string& shopCode) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT fields FROM poi WHERE shop_code = ?");
    st.bind(1, shopCode);
    if (!st.step()) return std::nullopt;
    // Parsed without exceptions; stored text that is not a JSON object comes back as an empty
    // object, so callers can always merge into it.
    auto fields = base::Json::parse(st.text(0), nullptr, false);
    if (!fields.is_object()) fields = base::Json::object();
    return fields;
}

std::optional<int64_t> MapPointStore::create(Database& db, const std::string& shopCode, const base::Json& fields,
                                             double now) {
    auto lock = db.lock();
    int added = db.prepare("INSERT OR IGNORE INTO poi (shop_code, fields, created, updated) VALUES (?, ?, ?, ?)")
                    .bindAll(shopCode, fields.dump(), now, now)
                    .run();
    // No row added means the code already has a point, and the existing one is kept.
    if (added == 0) return std::nullopt;
    return db.lastInsertId();
}

void MapPointStore::update(Database& db, const std::string& shopCode, const base::Json& fields, double now) {
    auto lock = db.lock();
    // A code with no row updates nothing.
    db.prepare("UPDATE poi SET fields = ?, updated = ? WHERE shop_code = ?").bindAll(fields.dump(), now, shopCode).run();
}
