/*
 * Keeps pictures as rows of one images table keyed by their public path, each with its content
 * type and bytes; every method takes the database lock for its statement. Uploads are checked for
 * size and type by fromUpload before put stores them. Seeds use putIfMissing, and sweepOrphans
 * deletes pictures that no notice, order or shop refers to.
 */
#include "backend/ImageStore.h"

#include "backend/Database.h"

void ImageStore::createTable(Database& db) {
    auto lock = db.lock();
    db.exec(R"sql(
CREATE TABLE IF NOT EXISTS images (
    path TEXT PRIMARY KEY,
    content_type TEXT NOT NULL,
    data BLOB NOT NULL
);
)sql");
}

bool ImageStore::isPlainName(const std::string& name) {
    // Bytes from 0x80 up pass, so UTF-8 names are accepted; the leading-dot rule rules out "." and
    // "..".
    if (name.empty() || name.size() > 128 || name[0] == '.') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

std::string ImageStore::sniffContentType(const std::string& data) {
    // Checks only the leading signature bytes of each format, not the rest of the data.
    if (data.size() >= 3 && data.compare(0, 3, "\xFF\xD8\xFF") == 0) return "image/jpeg";
    if (data.size() >= 8 && data.compare(0, 8, "\x89PNG\r\n\x1A\n") == 0) return "image/png";
    return "";
}

void ImageStore::put(Database& db, const std::string& path, const std::string& contentType, const std::string& data) {
    auto lock = db.lock();
    auto st = db.prepare("INSERT OR REPLACE INTO images (path, content_type, data) VALUES (?, ?, ?)");
    st.bind(1, path).bind(2, contentType).bindBlob(3, data).run();
}

void ImageStore::putIfMissing(Database& db, const std::string& path, const std::string& contentType,
                              const std::string& data) {
    auto lock = db.lock();
    // An existing row with the same path wins, so a seed never overwrites a stored picture.
    auto st = db.prepare("INSERT OR IGNORE INTO images (path, content_type, data) VALUES (?, ?, ?)");
    st.bind(1, path).bind(2, contentType).bindBlob(3, data).run();
}

std::optional<ImageStore::Image> ImageStore::get(Database& db, const std::string& path) {
    auto lock = db.lock();
    auto st = db.prepare("SELECT content_type, data FROM images WHERE path = ?");
    st.bind(1, path);
    if (!st.step()) return std::nullopt;
    return Image{st.text(0), st.blob(1)};
}

int ImageStore::sweepOrphans(Database& db) {
    auto lock = db.lock();
    // substr is 1-based: "Image/shop/" has 11 characters and "Image/shoppic/" has 14, so positions
    // 12 and 15 start the bare name. Notices and shops hold bare names, while orders hold the full
    // path. 'Image/shop/%' cannot match a shoppic path, because the character after "shop" there
    // is not a slash.
    return db
        .prepare("DELETE FROM images WHERE "
                 "(path LIKE 'Image/shop/%' AND substr(path, 12) NOT IN (SELECT image FROM notices) "
                 "  AND path NOT IN (SELECT showimg FROM orders)) "
                 "OR (path LIKE 'Image/shoppic/%' AND substr(path, 15) NOT IN (SELECT picture FROM shops))")
        .run();
}

std::optional<ImageStore::Image> ImageStore::fromUpload(std::string data, std::string& error) {
    // Checked in this order: empty, then too large, then an unknown signature, each with its own
    // message in error.
    if (data.empty()) {
        error = kNoPicture;
        return std::nullopt;
    }
    if (data.size() > kMaxUpload) {
        error = kTooLarge;
        return std::nullopt;
    }
    auto type = sniffContentType(data);
    if (type.empty()) {
        error = "图片格式不正确";
        return std::nullopt;
    }
    return Image{type, std::move(data)};
}

std::string ImageStore::extensionFor(const std::string& contentType) {
    // Any type other than PNG maps to ".jpg".
    return contentType == "image/png" ? ".png" : ".jpg";
}
