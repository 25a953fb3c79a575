#pragma once
#include "platform/base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

class Database;

// The shops table: the fields a registration fills and the login answer reads.
class ShopStore {
public:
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

    // The new shop's id; nothing when the number is taken.
    static std::optional<int64_t> create(Database& db, const NewShop& shop, double now);
    static std::optional<int64_t> idForPhone(Database& db, const std::string& phone);
    static bool exists(Database& db, int64_t shopId);
    static std::string qrcode(Database& db, int64_t shopId);
    static bool pictureInUse(Database& db, const std::string& picture);
    // The stored hash of the shop's pay password; nothing when none is set.
    static std::optional<std::string> payPasswordHash(Database& db, int64_t shopId);
    // The login answer's "msg" object.
    static base::Json loginMessage(Database& db, int64_t shopId);
    // A shop code for an id: "MV" and eight digits.
    static std::string codeForId(int64_t shopId);
};
