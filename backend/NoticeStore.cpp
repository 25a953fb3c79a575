/*
 * Keeps each shop's photo notices as rows of the notices table, while the picture bytes live in
 * the images table under kFolder plus the notice's name. add inserts a row and returns its new id,
 * and page reads one window newest first by id. remove deletes a notice and its picture only when
 * the notice belongs to the given shop. seed fills a new demo shop by storing pictures and then
 * adding their rows.
 */
#include "backend/NoticeStore.h"

#include "backend/Database.h"
#include "backend/DemoImages.h"
#include "backend/ImageStore.h"

#include <string>

void NoticeStore::createTable(Database& db) {
    auto lock = db.lock();
    // The (shop_id, id) index matches page's shop filter and its id ordering.
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS notices (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    shop_id INTEGER NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
    image TEXT NOT NULL,
    created REAL NOT NULL
);
CREATE INDEX IF NOT EXISTS notices_by_shop ON notices (shop_id, id);
)sql");
}

int64_t NoticeStore::add(Database& db, int64_t shopId, const std::string& image, double now) {
    auto lock = db.lock();
    db.prepare("INSERT INTO notices (shop_id, image, created) VALUES (?, ?, ?)").bindAll(shopId, image, now).run();
    return db.lastInsertId();
}

base::Json NoticeStore::page(Database& db, int64_t shopId, int64_t offset, int64_t limit) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT id, image FROM notices WHERE shop_id = ? ORDER BY id DESC LIMIT ? OFFSET ?");
    st.bindAll(shopId, limit, offset);
    base::Json rows = base::Json::array();
    while (st.step()) rows.push_back({{"snimage", st.text(1)}, {"snid", std::to_string(st.integer(0))}});
    return rows;
}

bool NoticeStore::remove(Database& db, int64_t shopId, int64_t noticeId) {
    Database::Transaction transaction(db);
    auto st = db.prepare("SELECT image FROM notices WHERE id = ? AND shop_id = ?");
    st.bindAll(noticeId, shopId);
    // An unknown id, or one belonging to another shop, deletes nothing and answers false.
    if (!st.step()) return false;
    std::string image = st.text(0);
    db.prepare("DELETE FROM notices WHERE id = ?").bindAll(noticeId).run();
    // The images row is keyed by the full path, so the bare name stored in the notice gets kFolder
    // put back in front.
    db.prepare("DELETE FROM images WHERE path = ?").bindAll(std::string(kFolder) + image).run();
    transaction.commit();
    return true;
}

void NoticeStore::seed(Database& db, int64_t shopId, const std::string& shopCode, double now) {
    for (int i = 0; i < kSeedCount; ++i) {
        std::string name = shopCode + "_notice" + std::to_string(i + 1) + ".jpg";
        // The argument to tileJpeg runs 0, 18, 36 … 342 over the 20 seeds; putIfMissing leaves a
        // picture already stored at that path as it is.
        ImageStore::putIfMissing(db, std::string(kFolder) + name, "image/jpeg", DemoImages::tileJpeg(i * 360 / kSeedCount));
        add(db, shopId, name, now + i);
    }
}
