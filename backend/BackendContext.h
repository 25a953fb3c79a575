#pragma once
#include "backend/BackendConfig.h"
#include "backend/Database.h"
#include "backend/TimeZone.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
struct Response;
}
class RequestForm;

// What every endpoint shares: the database, the settings and the checks of signs and tokens.
class BackendContext {
public:
    // Throws std::invalid_argument for a time zone TimeZone does not know.
    BackendContext(Database& db, BackendConfig config);

    Database& db() { return db_; }
    const BackendConfig& config() const { return config_; }
    double now() const { return config_.currentTime(); }
    const TimeZone& zone() const { return zone_; }

    // The shop a token belongs to; nothing for an unknown or revoked token, or one unused for
    // config().tokenIdleLifetime (then it is deleted). A use keeps the token alive.
    std::optional<int64_t> shopForToken(const std::string& token);
    // The shop of the request's "token"; on failure answers the login-expired envelope.
    std::optional<int64_t> requireShop(const RequestForm& form, httplib::Response& res);

    // The request's "sign" against the named fields (missing ones count as empty) and the
    // per-user key of phone.
    bool signatureValid(const RequestForm& form, const std::vector<std::string>& fields,
                        const std::string& phone) const;
    std::optional<std::string> decryptPassword(const std::string& cipherText) const;

    struct StoreRelease {
        std::string version;
        std::string releaseNotes;
    };
    StoreRelease storeRelease() const;
    void setStoreRelease(StoreRelease release);

private:
    Database& db_;
    BackendConfig config_;
    TimeZone zone_;
    mutable std::mutex storeMutex_;
    std::optional<StoreRelease> storeRelease_;
};
