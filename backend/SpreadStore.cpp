/*
 * Keeps a fixed list of three promotion banners and a spread_members table of when each member
 * joined which shop. Member counts are rows joined since the zone's day, week and month starts,
 * and since 0 for the total; the seed functions store missing banner pictures and give a shop a
 * past year of members.
 */
#include "backend/SpreadStore.h"

#include "backend/Database.h"
#include "backend/DemoBanner.h"
#include "backend/ImageStore.h"

namespace {

constexpr int kSeedMembers = 128;

// Takes no lock of its own, so the caller must hold the database lock.
int64_t countSince(Database& db, int64_t shopId, double since) {
    auto st = db.prepare("SELECT COUNT(*) FROM spread_members WHERE shop_id = ? AND joined >= ?");
    st.bindAll(shopId, since);
    return st.step() ? st.integer(0) : 0;
}

}  // namespace

void SpreadStore::createTable(Database& db) {
    auto lock = db.lock();
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS spread_members (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    shop_id INTEGER NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
    joined REAL NOT NULL
);
)sql");
}

const std::vector<SpreadStore::Banner>& SpreadStore::banners() {
    static const std::vector<Banner> list{
        {1, 750, 250, 8, DemoBanner::Art::bubbles, "邀请好友成为会员", "会员扫码注册,首单立减,店铺长期获得推广奖励。"},
        {2, 800, 222, 200, DemoBanner::Art::stripes, "会员日专享", "每周三会员日,推荐会员到店消费享双倍积分。"},
        {3, 640, 320, 280, DemoBanner::Art::confetti, "新店开业季", "分享开业活动页面,新会员到店即享体验套餐。"},
    };
    return list;
}

std::string SpreadStore::picturePath(const Banner& banner) {
    return "KXShop/Spread/banner" + std::to_string(banner.number) + ".jpg";
}

SpreadStore::Counts SpreadStore::memberCounts(Database& db, int64_t shopId, double now, const TimeZone& zone) {
    // One lock across the four counts keeps them from seeing different sets of rows.
    auto lock = db.lock();
    Counts counts;
    counts.day = countSince(db, shopId, zone.dayStart(now));
    counts.week = countSince(db, shopId, zone.weekStart(now));
    counts.month = countSince(db, shopId, zone.monthStart(now));
    // Since 0 counts every member with a non-negative join time.
    counts.all = countSince(db, shopId, 0);
    return counts;
}

void SpreadStore::addMember(Database& db, int64_t shopId, double joined) {
    auto lock = db.lock();
    db.prepare("INSERT INTO spread_members (shop_id, joined) VALUES (?, ?)").bindAll(shopId, joined).run();
}

void SpreadStore::seedBanners(Database& db) {
    // putIfMissing leaves a picture already stored under the path alone, so seeding again does not
    // redraw it.
    for (const auto& banner : banners())
        ImageStore::putIfMissing(db, picturePath(banner), "image/jpeg",
                                 DemoBanner::jpeg(banner.width, banner.height, banner.hue, banner.art, banner.title,
                                                  banner.content));
}

void SpreadStore::seedMembers(Database& db, int64_t shopId, double now) {
    // One transaction for all 128 inserts; the oldest, i = 127, is 127 × 127 × 1800 = 29,032,200 s
    // (about 336 days) back.
    Database::Transaction transaction(db);
    // Denser towards today: member i joined i * i half hours ago (the last about a year ago).
    for (int i = 0; i < kSeedMembers; ++i) addMember(db, shopId, now - i * i * 1800.0);
    transaction.commit();
}
