/*
 * Stores payment charges, each tied to one wallet record. Every read joins wallet_records to fill
 * in the charge's shopId, which is not stored in charges itself.
 */
#include "backend/ChargeStore.h"

#include "backend/Database.h"

namespace {

// Ends in a space so each query can append its WHERE clause; the column order matches the Charge
// fields that first fills.
constexpr const char* kSelect =
    "SELECT c.id, c.record_id, r.shop_id, c.channel, c.cents, c.paid FROM charges c "
    "JOIN wallet_records r ON r.id = c.record_id ";

std::optional<ChargeStore::Charge> first(SqlStatement& st) {
    if (!st.step()) return std::nullopt;

    // paid is stored as 0 or 1; any nonzero value reads as paid.
    return ChargeStore::Charge{st.text(0), st.integer(1), st.integer(2), st.text(3), st.integer(4), st.integer(5) != 0};
}

}  // namespace

void ChargeStore::createTable(Database& db) {
    auto lock = db.lock();
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS charges (
    id TEXT PRIMARY KEY,
    record_id INTEGER NOT NULL REFERENCES wallet_records(id) ON DELETE CASCADE,
    channel TEXT NOT NULL,
    cents INTEGER NOT NULL,
    paid INTEGER NOT NULL DEFAULT 0,
    created REAL NOT NULL
);
)sql");
}

void ChargeStore::add(Database& db, const Charge& charge, double now) {
    auto lock = db.lock();
    // paid goes in as 1 or 0; now becomes the creation time that pendingFor sorts by.
    db.prepare("INSERT INTO charges (id, record_id, channel, cents, paid, created) VALUES (?, ?, ?, ?, ?, ?)")
        .bindAll(charge.id, charge.recordId, charge.channel, charge.cents, charge.paid ? 1 : 0, now)
        .run();
}

std::optional<ChargeStore::Charge> ChargeStore::find(Database& db, const std::string& id) {
    auto lock = db.lock();
    // Built once, on the first call.
    static const std::string sql = std::string(kSelect) + "WHERE c.id = ?";
    auto st = db.prepare(sql.c_str());
    st.bind(1, id);
    return first(st);
}

std::optional<ChargeStore::Charge> ChargeStore::pendingFor(Database& db, int64_t recordId) {
    auto lock = db.lock();
    // When one record has several unpaid charges, the earliest created is returned.
    static const std::string sql = std::string(kSelect) + "WHERE c.record_id = ? AND c.paid = 0 ORDER BY c.created LIMIT 1";
    auto st = db.prepare(sql.c_str());
    st.bind(1, recordId);
    return first(st);
}

void ChargeStore::markPaid(Database& db, const std::string& id) {
    auto lock = db.lock();
    db.prepare("UPDATE charges SET paid = 1 WHERE id = ?").bindAll(id).run();
}
