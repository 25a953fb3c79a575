#pragma once
#include "platform/base/Json.h"

#include <cstdint>
#include <string>

class Database;

// The shops' photo notices: one row per picture, the picture itself kept by ImageStore under
// "Image/shop/<name>". Newest first.
class NoticeStore {
public:
    static constexpr const char* kFolder = "Image/shop/";
    // Notices a fresh demo shop starts with: more than one window of the photo wall.
    static constexpr int kSeedCount = 20;

    static void createTable(Database& db);
    static int64_t add(Database& db, int64_t shopId, const std::string& image, double now);
    // Rows {snimage, snid} from offset on, newest first.
    static base::Json page(Database& db, int64_t shopId, int64_t offset, int64_t limit);
    // Removes the notice and its picture when it belongs to shopId; false otherwise.
    static bool remove(Database& db, int64_t shopId, int64_t noticeId);
    static void seed(Database& db, int64_t shopId, const std::string& shopCode, double now);
};
