#pragma once
#include "backend/DemoBanner.h"
#include "backend/TimeZone.h"

#include <cstdint>
#include <string>
#include <vector>

class Database;

// The members a shop brought to the platform and the promotion banners it may share.
class SpreadStore {
public:
    struct Banner {
        int number;
        int width, height;  // the picture's shape differs from banner to banner
        int hue;
        DemoBanner::Art art;  // each its own, so they tell apart at a glance
        const char* title;
        const char* content;
    };

    static void createTable(Database& db);
    static const std::vector<Banner>& banners();
    // The picture's public path ("KXShop/Spread/banner<n>.jpg").
    static std::string picturePath(const Banner& banner);

    struct Counts {
        int64_t day = 0, week = 0, month = 0, all = 0;
    };
    // New members since the start of the day, of the week (Monday) and of the month in zone.
    static Counts memberCounts(Database& db, int64_t shopId, double now, const TimeZone& zone);
    static void addMember(Database& db, int64_t shopId, double joined);

    // The banner pictures (kept when present) and, for a new shop, members over the past year.
    static void seedBanners(Database& db);
    static void seedMembers(Database& db, int64_t shopId, double now);
};
