/*
 * Keeps one pending SMS code per phone number in sms_codes, each call holding the database lock
 * for its one statement; comparing codes and expiry times is left to callers.
 */
#include "backend/SmsCodeStore.h"

#include "backend/Database.h"

void SmsCodeStore::createTable(Database& db) {
    auto lock = db.lock();
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS sms_codes (
    phone TEXT PRIMARY KEY,
    code TEXT NOT NULL,
    expires REAL NOT NULL,
    attempts INTEGER NOT NULL DEFAULT 0
);
)sql");
}

void SmsCodeStore::put(Database& db, const std::string& phone, const std::string& code, double expires) {
    auto lock = db.lock();
    // The phone is the primary key, so a new code replaces the earlier row and its wrong-guess
    // count starts again at 0.
    db.prepare("INSERT OR REPLACE INTO sms_codes (phone, code, expires, attempts) VALUES (?, ?, ?, 0)")
        .bindAll(phone, code, expires)
        .run();
}

std::optional<SmsCodeStore::Code> SmsCodeStore::find(Database& db, const std::string& phone) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT code, expires, attempts FROM sms_codes WHERE phone = ?");
    st.bind(1, phone);
    if (!st.step()) return std::nullopt;
    return Code{st.text(0), st.real(1), st.integer(2)};
}

void SmsCodeStore::remove(Database& db, const std::string& phone) {
    auto lock = db.lock();
    db.prepare("DELETE FROM sms_codes WHERE phone = ?").bindAll(phone).run();
}

void SmsCodeStore::countMiss(Database& db, const std::string& phone) {
    auto lock = db.lock();
    // A number with no row changes nothing.
    db.prepare("UPDATE sms_codes SET attempts = attempts + 1 WHERE phone = ?").bindAll(phone).run();
}
