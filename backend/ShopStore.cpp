/*
 * Owns the shops table. create inserts a shop with hashed passwords and a code. Lookups by phone
 * or id return stored values, setters update columns of one row, and loginMessage assembles the
 * row sent at login. Most methods take db.lock() around their single statement; create instead
 * runs its phone check, insert and code update inside one Database::Transaction. A missing shop
 * reads as nothing, an empty string or an empty object rather than as an error.
 */
#include "backend/ShopStore.h"

#include "backend/BackendCrypto.h"
#include "backend/Database.h"

#include <fmt/format.h>

void ShopStore::createTable(Database& db) {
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
)sql");
}

std::optional<int64_t> ShopStore::create(Database& db, const NewShop& shop, double now) {
    // Both hashes are computed before the transaction starts; an empty pay password gets no hash.
    auto passwordHash = BackendCrypto::hashPassword(shop.password);
    auto payHash = shop.payPassword.empty() ? std::string() : BackendCrypto::hashPassword(shop.payPassword);
    Database::Transaction transaction(db);
    // A phone already registered gives nothing, before any insert.
    if (idForPhone(db, shop.phone)) return std::nullopt;
    auto st = db.prepare(
        "INSERT INTO shops (phone, password_hash, paypass_hash, shopname, shopaddress, shopphone, contactsname, "
        "companyname, promoter, shopbio, goldsalesman, goldsalesmanphone, picture, latitude, longitude, created) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    st.bindAll(shop.phone, passwordHash, payHash, shop.shopname, shop.shopaddress, shop.shopphone,
               shop.contactsname, shop.companyname, shop.promoter, shop.shopbio, shop.goldsalesman,
               shop.goldsalesmanphone, shop.picture, shop.latitude, shop.longitude, now);
    // Parameter 3 is paypass_hash; binding NULL there makes a shop without a pay password read as
    // unset in payPasswordHash.
    if (payHash.empty()) st.bindNull(3);
    st.run();
    int64_t id = db.lastInsertId();
    auto code = db.prepare("UPDATE shops SET qrcode = ? WHERE id = ?");
    // The code is set after the insert because codeForId needs the new id, e.g. 42 gives
    // "MV00000042"; a given code is used as is.
    code.bindAll(shop.qrcode.empty() ? codeForId(id) : shop.qrcode, id).run();
    transaction.commit();
    return id;
}

std::optional<int64_t> ShopStore::idForPhone(Database& db, const std::string& phone) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT id FROM shops WHERE phone = ?");
    st.bind(1, phone);
    if (!st.step()) return std::nullopt;
    return st.integer(0);
}

bool ShopStore::exists(Database& db, int64_t shopId) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT 1 FROM shops WHERE id = ?");
    st.bind(1, shopId);
    return st.step();
}

std::string ShopStore::qrcode(Database& db, int64_t shopId) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT qrcode FROM shops WHERE id = ?");
    st.bind(1, shopId);
    // A missing shop gives "", which cannot be told apart from an empty stored code.
    return st.step() ? st.text(0) : std::string();
}

bool ShopStore::any(Database& db) {
    auto lock = db.lock();
    return db.prepare("SELECT 1 FROM shops LIMIT 1").step();
}

std::optional<std::pair<int64_t, std::string>> ShopStore::passwordOf(Database& db, const std::string& phone) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT id, password_hash FROM shops WHERE phone = ?");
    st.bind(1, phone);
    if (!st.step()) return std::nullopt;
    // Gives the shop id with its stored hash, for checking a login by phone.
    return std::make_pair(st.integer(0), st.text(1));
}

std::string ShopStore::phone(Database& db, int64_t shopId) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT phone FROM shops WHERE id = ?");
    st.bind(1, shopId);
    return st.step() ? st.text(0) : std::string();
}

std::string ShopStore::name(Database& db, int64_t shopId) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT shopname FROM shops WHERE id = ?");
    st.bind(1, shopId);
    return st.step() ? st.text(0) : std::string();
}

void ShopStore::setPasswordHash(Database& db, int64_t shopId, const std::string& hash) {
    auto lock = db.lock();
    db.prepare("UPDATE shops SET password_hash = ? WHERE id = ?").bindAll(hash, shopId).run();
}

void ShopStore::setPayPasswordHash(Database& db, int64_t shopId, const std::string& hash) {
    auto lock = db.lock();
    db.prepare("UPDATE shops SET paypass_hash = ? WHERE id = ?").bindAll(hash, shopId).run();
}

bool ShopStore::setPosition(Database& db, int64_t shopId, double latitude, double longitude) {
    auto lock = db.lock();
    // true when a row was updated, i.e. the shop exists.
    return db.prepare("UPDATE shops SET latitude = ?, longitude = ? WHERE id = ?")
               .bindAll(latitude, longitude, shopId)
               .run() > 0;
}

void ShopStore::setPicture(Database& db, int64_t shopId, const std::string& picture) {
    auto lock = db.lock();
    db.prepare("UPDATE shops SET picture = ? WHERE id = ?").bindAll(picture, shopId).run();
}

void ShopStore::setProfile(Database& db, int64_t shopId, const Profile& p) {
    auto lock = db.lock();
    // There is no existence check; an unknown id changes nothing.
    db.prepare("UPDATE shops SET shopname = ?, shopphone = ?, shopaddress = ?, contactsname = ?, "
               "goldsalesmanphone = ?, goldsalesman = ?, shopbio = ? WHERE id = ?")
        .bindAll(p.shopname, p.shopphone, p.shopaddress, p.contactsname, p.goldsalesmanphone, p.goldsalesman,
                 p.shopbio, shopId)
        .run();
}

bool ShopStore::pictureInUse(Database& db, const std::string& picture) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT 1 FROM shops WHERE picture = ? LIMIT 1");
    st.bind(1, picture);
    // Exact match on the stored picture name.
    return st.step();
}

std::optional<std::string> ShopStore::payPasswordHash(Database& db, int64_t shopId) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT paypass_hash FROM shops WHERE id = ?");
    st.bind(1, shopId);
    if (!st.step()) return std::nullopt;
    auto hash = st.optionalText(0);
    // NULL, empty or missing shop all give nothing, which PayPassword reports as notSet.
    if (!hash || hash->empty()) return std::nullopt;
    return hash;
}

base::Json ShopStore::loginMessage(Database& db, int64_t shopId) {
    auto lock = db.lock();
    auto st = db.prepare(
        "SELECT id, latitude, longitude, picture, shopname, qrcode, shopphone, goldsalesman, goldsalesmanphone, "
        "shopbio, shopaddress, contactsname FROM shops WHERE id = ?");
    st.bind(1, shopId);
    // A missing shop gives an empty object.
    if (!st.step()) return base::Json::object();
    // shopid goes out here as a number, not as text.
    return base::Json{
        {"shopid", st.integer(0)},         {"latitude", st.real(1)},      {"longitude", st.real(2)},
        {"picture", st.text(3)},           {"shopname", st.text(4)},      {"qrcode", st.text(5)},
        {"shopphone", st.text(6)},         {"goldsalesman", st.text(7)},  {"goldsalesmanphone", st.text(8)},
        {"shopbio", st.text(9)},           {"shopaddress", st.text(10)},  {"contactsname", st.text(11)},
    };
}

// Zero-padded to at least eight digits; 123456789 gives "MV123456789".
std::string ShopStore::codeForId(int64_t shopId) { return fmt::format("MV{:08d}", shopId); }
