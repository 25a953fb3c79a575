/*
 * Checks in order: whether a pay password is set, whether the shop is blocked, then decrypts and
 * verifies.
 */
#include "backend/PayPassword.h"

#include "backend/BackendContext.h"
#include "backend/BackendCrypto.h"
#include "backend/ShopStore.h"
#include "backend/Throttle.h"

PayPassword::Check PayPassword::check(BackendContext& ctx, int64_t shopId, const std::string& cipherText) {
    auto& db = ctx.db();
    auto hash = ShopStore::payPasswordHash(db, shopId);
    // A missing shop also reads as notSet, before any throttling.
    if (!hash) return Check::notSet;
    Throttle guesses(db, Throttle::kGuesses);
    const std::string key = "paypass:" + std::to_string(shopId);
    auto turn = Throttle::turn(key);
    if (guesses.wait(key, ctx.now()) > 0) return Check::tooManyGuesses;
    auto plain = ctx.decryptPassword(cipherText);
    // Undecryptable text counts as a wrong guess; a correct one clears the count.
    if (!plain || !BackendCrypto::verifyPassword(*plain, *hash)) {
        guesses.count(key, ctx.now());
        return Check::wrong;
    }
    guesses.clear(key);
    return Check::accepted;
}
