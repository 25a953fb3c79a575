/*
 * Keeps login tokens in a SQLite table, each tied to a shop and deleted along with it, with its
 * creation time and last use. Every method holds the database lock for its statement. find reports
 * the last use, falling back to the creation time while touch has never set it.
 */
#include "backend/TokenStore.h"

#include "backend/Database.h"

void TokenStore::createTable(Database& db) {
    auto lock = db.lock();
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS tokens (
    token TEXT PRIMARY KEY,
    shop_id INTEGER NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
    created REAL NOT NULL,
    used REAL
);
)sql");
    // Files made before tokens expired have no last-use column; their tokens count from creation.
    bool hasUsed = false;
    // Column 1 of table_info is the column name; the ALTER runs only when no column is called
    // used.
    auto columns = db.prepare("PRAGMA table_info(tokens)");
    while (columns.step()) hasUsed = hasUsed || columns.text(1) == "used";
    if (!hasUsed) db.exec("ALTER TABLE tokens ADD COLUMN used REAL");
}

void TokenStore::add(Database& db, const std::string& token, int64_t shopId, double now) {
    auto lock = db.lock();
    db.prepare("INSERT INTO tokens (token, shop_id, created) VALUES (?, ?, ?)").bindAll(token, shopId, now).run();
}

std::optional<TokenStore::Token> TokenStore::find(Database& db, const std::string& token) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT shop_id, COALESCE(used, created) FROM tokens WHERE token = ?");
    st.bind(1, token);
    if (!st.step()) return std::nullopt;
    return Token{st.integer(0), st.real(1)};
}

void TokenStore::touch(Database& db, const std::string& token, double now) {
    auto lock = db.lock();
    // An unknown token matches no row, and nothing reports it.
    db.prepare("UPDATE tokens SET used = ? WHERE token = ?").bindAll(now, token).run();
}

bool TokenStore::remove(Database& db, const std::string& token) {
    auto lock = db.lock();
    return db.prepare("DELETE FROM tokens WHERE token = ?").bindAll(token).run() > 0;
}

void TokenStore::removeForShop(Database& db, int64_t shopId) {
    auto lock = db.lock();
    db.prepare("DELETE FROM tokens WHERE shop_id = ?").bindAll(shopId).run();
}
