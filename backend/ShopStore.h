#pragma once
#include "platform/base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class Database;

// The shops table: the fields a registration fills and the login answer reads.
class ShopStore {
public:
    // A shop's own texts (name, address, contacts, introduction, promoter) are at most this many
    // bytes: each goes out again in every login answer.
    static constexpr size_t kMaxTextBytes = 400;
    static inline const std::string kTextTooLong = "资料内容过长";

    struct NewShop {
        std::string phone;  // the login number
        std::string password;
        std::string payPassword;  // empty: none set yet
        std::string shopname, shopaddress, shopphone, contactsname, companyname, promoter;
        std::string shopbio, goldsalesman, goldsalesmanphone;
        std::string qrcode;  // empty: made from the new id
        std::string picture;
        double latitude = 0, longitude = 0;
    };

    // The profile fields the merchant edits, in the app's order.
    struct Profile {
        std::string shopname, shopphone, shopaddress, contactsname, goldsalesmanphone, goldsalesman, shopbio;
    };

    static void createTable(Database& db);
    // The new shop's id; nothing when the number is taken.
    static std::optional<int64_t> create(Database& db, const NewShop& shop, double now);
    static std::optional<int64_t> idForPhone(Database& db, const std::string& phone);
    static bool exists(Database& db, int64_t shopId);
    static bool any(Database& db);
    // The shop's id and login-password hash for a login number.
    static std::optional<std::pair<int64_t, std::string>> passwordOf(Database& db, const std::string& phone);
    static std::string phone(Database& db, int64_t shopId);
    static std::string name(Database& db, int64_t shopId);
    static void setPasswordHash(Database& db, int64_t shopId, const std::string& hash);
    static void setPayPasswordHash(Database& db, int64_t shopId, const std::string& hash);
    // False when there is no such shop.
    static bool setPosition(Database& db, int64_t shopId, double latitude, double longitude);
    static void setPicture(Database& db, int64_t shopId, const std::string& picture);
    static void setProfile(Database& db, int64_t shopId, const Profile& profile);
    static std::string qrcode(Database& db, int64_t shopId);
    static bool pictureInUse(Database& db, const std::string& picture);
    // The stored hash of the shop's pay password; nothing when none is set.
    static std::optional<std::string> payPasswordHash(Database& db, int64_t shopId);
    // The login answer's "msg" object.
    static base::Json loginMessage(Database& db, int64_t shopId);
    // A shop code for an id: "MV" and eight digits.
    static std::string codeForId(int64_t shopId);
};
