/*
 * Stores one row per throttle key with its try count, last try time and block end; each call takes
 * the database lock for its single statement.
 */
#include "backend/ThrottleStore.h"

#include "backend/Database.h"

void ThrottleStore::createTable(Database& db) {
    auto lock = db.lock();
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS throttles (
    key TEXT PRIMARY KEY,
    count INTEGER NOT NULL,
    last REAL NOT NULL,
    blocked_until REAL NOT NULL
);
)sql");
}

std::optional<ThrottleStore::Tries> ThrottleStore::find(Database& db, const std::string& key) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT count, last, blocked_until FROM throttles WHERE key = ?");
    st.bind(1, key);
    // An unknown key gives nothing, which Throttle reads as no wait.
    if (!st.step()) return std::nullopt;
    return Tries{st.integer(0), st.real(1), st.real(2)};
}

void ThrottleStore::put(Database& db, const std::string& key, const Tries& tries) {
    auto lock = db.lock();
    // INSERT OR REPLACE writes the whole row, so the count, last try and block end always change
    // together.
    db.prepare("INSERT OR REPLACE INTO throttles (key, count, last, blocked_until) VALUES (?, ?, ?, ?)")
        .bindAll(key, tries.count, tries.last, tries.blockedUntil)
        .run();
}

void ThrottleStore::remove(Database& db, const std::string& key) {
    auto lock = db.lock();
    db.prepare("DELETE FROM throttles WHERE key = ?").bindAll(key).run();
}
