#pragma once
#include <cstdint>
#include <string>

class BackendContext;

// The shop's pay password, which guards the profile update and both withdrawals. Wrong guesses
// count per shop across all three, paced like login passwords: a stolen token alone must not be
// enough to try the six-digit space through.
class PayPassword {
public:
    enum class Check { accepted, notSet, wrong, tooManyGuesses };
    // cipherText as the app sends it; while the shop is blocked it is not looked at.
    static Check check(BackendContext& ctx, int64_t shopId, const std::string& cipherText);
};
