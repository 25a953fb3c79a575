#include "backend/BackendSchema.h"

#include "backend/CardScan.h"
#include "backend/Database.h"
#include "backend/NoticeStore.h"

void BackendSchema::create(Database& db) {
    auto lock = db.lock();
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS shops (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    phone TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    paypass_hash TEXT,
    shopname TEXT NOT NULL DEFAULT '',
    shopaddress TEXT NOT NULL DEFAULT '',
    shopphone TEXT NOT NULL DEFAULT '',
    contactsname TEXT NOT NULL DEFAULT '',
    companyname TEXT NOT NULL DEFAULT '',
    promoter TEXT NOT NULL DEFAULT '',
    shopbio TEXT NOT NULL DEFAULT '',
    goldsalesman TEXT NOT NULL DEFAULT '',
    goldsalesmanphone TEXT NOT NULL DEFAULT '',
    qrcode TEXT UNIQUE,
    picture TEXT NOT NULL DEFAULT '',
    latitude REAL NOT NULL DEFAULT 0,
    longitude REAL NOT NULL DEFAULT 0,
    created REAL NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS tokens (
    token TEXT PRIMARY KEY,
    shop_id INTEGER NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
    created REAL NOT NULL,
    used REAL
);
CREATE TABLE IF NOT EXISTS sms_codes (
    phone TEXT PRIMARY KEY,
    code TEXT NOT NULL,
    expires REAL NOT NULL,
    attempts INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS images (
    path TEXT PRIMARY KEY,
    content_type TEXT NOT NULL,
    data BLOB NOT NULL
);
CREATE TABLE IF NOT EXISTS spread_members (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    shop_id INTEGER NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
    joined REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS throttles (
    key TEXT PRIMARY KEY,
    count INTEGER NOT NULL,
    last REAL NOT NULL,
    blocked_until REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS poi (
    shop_code TEXT PRIMARY KEY,
    fields TEXT NOT NULL,
    created REAL NOT NULL,
    updated REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS orders (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    shop_id INTEGER NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
    osn TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL DEFAULT '',
    stage_info TEXT NOT NULL DEFAULT '',
    showimg TEXT NOT NULL DEFAULT '',
    orderstate INTEGER NOT NULL,
    shopprice INTEGER NOT NULL DEFAULT 0,
    buycount INTEGER NOT NULL DEFAULT 1,
    couponmoney INTEGER NOT NULL DEFAULT 0,
    consignee TEXT NOT NULL DEFAULT '',
    mobile TEXT NOT NULL DEFAULT '',
    buyerremark TEXT NOT NULL DEFAULT '',
    created REAL NOT NULL
);
CREATE INDEX IF NOT EXISTS orders_by_shop ON orders (shop_id, created);
CREATE TABLE IF NOT EXISTS wallets (
    shop_id INTEGER PRIMARY KEY REFERENCES shops(id) ON DELETE CASCADE,
    balance_cents INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS wallet_records (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    shop_id INTEGER NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
    kind INTEGER NOT NULL,
    sn TEXT NOT NULL UNIQUE,
    cents INTEGER NOT NULL,
    state INTEGER NOT NULL DEFAULT 0,
    remark TEXT NOT NULL DEFAULT '',
    channel TEXT NOT NULL DEFAULT '',
    account TEXT NOT NULL DEFAULT '',
    holder TEXT NOT NULL DEFAULT '',
    bank TEXT NOT NULL DEFAULT '',
    created REAL NOT NULL
);
CREATE TABLE IF NOT EXISTS charges (
    id TEXT PRIMARY KEY,
    record_id INTEGER NOT NULL REFERENCES wallet_records(id) ON DELETE CASCADE,
    channel TEXT NOT NULL,
    cents INTEGER NOT NULL,
    paid INTEGER NOT NULL DEFAULT 0,
    created REAL NOT NULL
);
)sql");
    CardScan::createSchema(db);
    NoticeStore::createTable(db);
    // Files made before tokens expired have no last-use column; their tokens count from creation.
    bool hasUsed = false;
    auto columns = db.prepare("PRAGMA table_info(tokens)");
    while (columns.step()) hasUsed = hasUsed || columns.text(1) == "used";
    if (!hasUsed) db.exec("ALTER TABLE tokens ADD COLUMN used REAL");
}
