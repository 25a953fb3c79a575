/*
 * Holds what every endpoint shares: the database, the settings, the time zone and an overridable
 * store release. It turns request tokens into shop ids, with idle expiry, and checks request
 * signatures with a per-phone key.
 */
#include "backend/BackendContext.h"

#include "backend/BackendCrypto.h"
#include "backend/Reply.h"
#include "backend/RequestForm.h"
#include "backend/TokenStore.h"

#include <map>
#include <stdexcept>

namespace {

// The exception leaves the constructor, so start() reports it through error().
TimeZone zoneNamed(const std::string& name) {
    auto zone = TimeZone::named(name);
    if (!zone) throw std::invalid_argument("unknown time zone \"" + name + "\" (local, UTC or an offset such as +08:00)");
    return *zone;
}

}  // namespace

// zone_ is built from config_.timeZone, not from the parameter; this works only because config_ is
// declared before zone_, so it is already filled in.
BackendContext::BackendContext(Database& db, BackendConfig config)
    : db_(db), config_(std::move(config)), zone_(zoneNamed(config_.timeZone)) {}

std::optional<int64_t> BackendContext::shopForToken(const std::string& token) {
    if (token.empty()) return std::nullopt;
    // The lock covers the lookup, the expiry delete and the touch, so another request cannot act
    // on the token in between.
    auto lock = db_.lock();
    auto found = TokenStore::find(db_, token);
    if (!found) return std::nullopt;
    double now = this->now();
    if (now - found->lastUse > config_.tokenIdleLifetime) {
        TokenStore::remove(db_, token);
        return std::nullopt;
    }
    // A write per minute at most, not one per request.
    if (now - found->lastUse > 60) TokenStore::touch(db_, token, now);
    return found->shopId;
}

std::optional<int64_t> BackendContext::requireShop(const RequestForm& form, httplib::Response& res) {
    auto shop = shopForToken(form.field("token"));
    if (!shop) Reply::loginExpired(res);
    return shop;
}

bool BackendContext::signatureValid(const RequestForm& form, const std::vector<std::string>& fields,
                                    const std::string& phone) const {
    std::map<std::string, std::string> values;
    // Missing fields become empty values, so a field left out signs the same as one sent empty.
    for (const auto& name : fields) values[name] = form.field(name);
    auto expected = BackendCrypto::sign(values, BackendCrypto::perUserKey(phone, config_.signingSalt));
    return BackendCrypto::constantTimeEquals(expected, form.field("sign"));
}

std::optional<std::string> BackendContext::decryptPassword(const std::string& cipherText) const {
    return BackendCrypto::decrypt(cipherText, config_.cipherKey);
}

BackendContext::StoreRelease BackendContext::storeRelease() const {
    std::lock_guard guard(storeMutex_);
    // A release set at run time replaces the configured version and notes from then on.
    if (storeRelease_) return *storeRelease_;
    return {config_.storeVersion, config_.storeReleaseNotes};
}

void BackendContext::setStoreRelease(StoreRelease release) {
    std::lock_guard guard(storeMutex_);
    storeRelease_ = std::move(release);
}
