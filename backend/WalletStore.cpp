/*
 * Persists each shop's balance, and the log of records that moved it, in two SQLite tables. The
 * balance lives in one wallets row per shop, created on the first addToBalance and read as 0
 * before that. Each record carries a kind, a state and a number unique across all shops, drawn by
 * uniqueSn unless the caller gives one. page turns records into the app's JSON, whose field names
 * depend on the list asked for. Records and balance changes are separate calls, so keeping them in
 * step is the caller's work, as withdraw and seed do.
 */
#include "backend/WalletStore.h"

#include "backend/BackendCrypto.h"
#include "backend/Database.h"
#include "backend/Money.h"

#include <stdexcept>

namespace {

base::Json row(const SqlStatement& st, int kind, const TimeZone& zone) {
    // Columns: id, kind, sn, cents, state, remark, channel, created.
    auto money = Money::text(st.integer(3));
    base::Json out{{"srid", std::to_string(st.integer(0))}, {"srsn", st.text(2)},
                   {"createtime", zone.text(st.real(7))}, {"remark", st.text(5)}};
    int rowKind = static_cast<int>(st.integer(1));
    // Field names follow the list asked for, not the row. In the whole account (kind 0), sadtype
    // carries the row's own kind and relatesn its id.
    switch (kind) {
        case 0:
            out["sadtype"] = rowKind;
            out["currentmoney"] = money;
            out["relatesn"] = st.integer(0);
            break;

        case WalletStore::kServiceCharge: out["sscmoney"] = money; break;
        case WalletStore::kReward: out["sroney"] = money; break;
        case WalletStore::kWithdrawal: out["swmoney"] = money, out["swstate"] = st.integer(4); break;
        case WalletStore::kRecharge:
            out["truemoney"] = money;
            out["rechargemoney"] = money;
            out["srstate"] = st.integer(4);
            out["srtyp"] = st.text(6);
            // Any channel other than alipay gets the second label.
            out["srTypeName"] = st.text(6) == "alipay" ? "支付宝" : "微信支付";
            break;
        default: break;
    }
    return out;
}

bool snTaken(Database& db, const std::string& sn) {
    // There is no shop filter: a number taken by any shop counts, matching the column's UNIQUE
    // constraint.
    auto st = db.prepare("SELECT 1 FROM wallet_records WHERE sn = ?");
    st.bind(1, sn);
    return st.step();
}

// The caller holds the lock from this check to its insert.
std::string uniqueSn(Database& db, int kind, double now, const TimeZone& zone, const WalletStore::SnDigits& digits) {
    static const char* prefixes[] = {"", "FW", "CJ", "TX", "CZ"};
    // The zone's "yyyy-MM-dd HH:mm:ss" text is cut to its date and stripped of both dashes, giving
    // yyyyMMdd. A withdrawal's number is then TX, the eight date digits and eight drawn digits: 18
    // characters.
    std::string day = zone.text(now).substr(0, 10).erase(7, 1).erase(4, 1);
    // Kinds outside 1 to 4 get no letters.
    std::string prefix = prefixes[kind >= 1 && kind <= 4 ? kind : 0] + day;
    // At thousands of records a day a repeat is rare; a handful of draws in a row is next to impossible.
    for (int draw = 0; draw < 32; ++draw) {
        std::string sn = prefix + digits();
        if (!snTaken(db, sn)) return sn;
    }
    // After 32 taken draws, the add fails by exception instead of inserting.
    throw std::runtime_error("no free record number for " + prefix);
}

}  // namespace

void WalletStore::createTable(Database& db) {
    auto lock = db.lock();
    db.exec(R"sql(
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
)sql");
}

int64_t WalletStore::balance(Database& db, int64_t shopId) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT balance_cents FROM wallets WHERE shop_id = ?");
    st.bind(1, shopId);
    // A shop with no wallets row has balance 0.
    return st.step() ? st.integer(0) : 0;
}

void WalletStore::addToBalance(Database& db, int64_t shopId, int64_t cents) {
    auto lock = db.lock();
    // The insert makes sure a row exists, so the update below always finds one. Negative cents
    // subtract, with no floor at zero here.
    db.prepare("INSERT INTO wallets (shop_id, balance_cents) VALUES (?, 0) ON CONFLICT(shop_id) DO NOTHING")
        .bindAll(shopId)
        .run();
    db.prepare("UPDATE wallets SET balance_cents = balance_cents + ? WHERE shop_id = ?").bindAll(cents, shopId).run();
}

std::optional<WalletStore::RechargeOrder> WalletStore::rechargeOrder(Database& db, const std::string& sn) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT id, cents, state FROM wallet_records WHERE sn = ? AND kind = ?");
    // Filtering by kind keeps the number of a withdrawal or reward from being taken for a
    // recharge.
    st.bindAll(sn, static_cast<int>(kRecharge));
    if (!st.step()) return std::nullopt;
    return RechargeOrder{st.integer(0), st.integer(1), static_cast<int>(st.integer(2))};
}

std::string WalletStore::sn(Database& db, int64_t recordId) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT sn FROM wallet_records WHERE id = ?");
    st.bind(1, recordId);
    // An unknown id gives empty text.
    return st.step() ? st.text(0) : std::string();
}

bool WalletStore::completeRecharge(Database& db, int64_t recordId, const std::string& channel) {
    auto lock = db.lock();
    // The state condition lets completion happen once: a second call for the same order matches no
    // row and returns false. The balance is not changed here.
    return db.prepare("UPDATE wallet_records SET state = ?, remark = '成功', channel = ? WHERE id = ? AND kind = ? "
                      "AND state = ?")
               .bindAll(kRechargeDone, channel, recordId, static_cast<int>(kRecharge), kRechargeWaiting)
               .run() == 1;
}

std::string WalletStore::randomSnDigits() { return BackendCrypto::randomDigits(8); }

int64_t WalletStore::add(Database& db, int64_t shopId, const Record& r, double now, const TimeZone& zone,
                         const SnDigits& digits) {
    auto lock = db.lock();
    // A number given by the caller is stored as is; if it is taken, the UNIQUE column refuses the
    // insert.
    std::string sn = r.sn.empty() ? uniqueSn(db, r.kind, now, zone, digits) : r.sn;
    db.prepare(
          "INSERT INTO wallet_records (shop_id, kind, sn, cents, state, remark, channel, account, holder, bank, "
          "created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bindAll(shopId, r.kind, sn, r.cents, r.state, r.remark, r.channel, r.account, r.holder, r.bank, now)
        .run();
    // Read under the same lock as the insert.
    return db.lastInsertId();
}

base::Json WalletStore::page(Database& db, int64_t shopId, int kind, int64_t offset, int64_t limit,
                             const TimeZone& zone) {
    auto lock = db.lock();
    // The whole account leaves out recharges never paid: they moved nothing.
    auto st = db.prepare(
        "SELECT id, kind, sn, cents, state, remark, channel, created FROM wallet_records "
        "WHERE shop_id = ? AND (kind = ? OR (? = 0 AND NOT (kind = 4 AND state = 0))) "
        "ORDER BY created DESC, id DESC LIMIT ? OFFSET ?");
    st.bindAll(shopId, kind, kind, limit, offset);
    base::Json rows = base::Json::array();
    while (st.step()) rows.push_back(row(st, kind, zone));
    return rows;
}

void WalletStore::seed(Database& db, int64_t shopId, double now, const TimeZone& zone) {
    auto lock = db.lock();
    constexpr double day = 86400;
    auto record = [](int kind, int64_t cents, int state, const char* remark, const char* channel = "",
                     const char* account = "", const char* holder = "", const char* bank = "") {
        Record r;
        r.kind = kind, r.cents = cents, r.state = state, r.remark = remark;
        r.channel = channel, r.account = account, r.holder = holder, r.bank = bank;
        return r;
    };
    struct Seed {
        Record record;
        double daysAgo;
    };
    const Seed seeds[] = {
        {record(kRecharge, 50000, kRechargeDone, "成功", "wx"), 30},
        {record(kReward, 12000, 0, "已到账"), 28},
        {record(kServiceCharge, 350, 0, "已扣除"), 27},
        {record(kWithdrawal, 20000, kWithdrawalDone, "完成", "bank", "6222020200112233445", "王晓明", "工商银行"), 25},
        {record(kReward, 8850, 0, "已到账"), 20},
        {record(kServiceCharge, 1200, 0, "已扣除"), 18},
        {record(kWithdrawal, 5000, kWithdrawalRefused, "审核失败", "alipay", "13800000000", "王晓明"), 15},
        {record(kRecharge, 20000, kRechargeDone, "成功", "alipay"), 12},
        {record(kWithdrawal, 3000, kWithdrawalApproved, "审核通过等待打款", "alipay", "13800000000", "王晓明"), 6},
        {record(kReward, 6600, 0, "已到账"), 4},
        {record(kServiceCharge, 880, 0, "已扣除"), 3},
        {record(kRecharge, 10000, kRechargeWaiting, "待支付", "wx"), 2},
        {record(kWithdrawal, 10000, kWithdrawalWaiting, "等待管理员审核", "bank", "6222020200112233445", "王晓明",
                "工商银行"),
         1},
    };
    // Each record is dated daysAgo days before now, so the lists span the last 30 days.
    for (const auto& s : seeds) add(db, shopId, s.record, now - s.daysAgo * day, zone);
    // What the records above leave: recharges and rewards in, charges and withdrawals (but the
    // refused one) out.
    addToBalance(db, shopId, 50000 + 12000 - 350 - 20000 + 8850 - 1200 + 20000 - 3000 + 6600 - 880 - 10000);
}
