#pragma once
#include <mutex>
#include <string>

class Database;

// Tries counted against a key (one number's logins, its code checks, its code requests), kept
// in the database so a restart hands out no fresh tries. From the `freeTries`th try on, each
// try blocks the key for a back-off that doubles from `firstBackoff` up to `maxBackoff`; the
// count is forgotten only after a quiet `window` following the last try and its block.
class Throttle {
public:
    struct Policy {
        int freeTries;
        double firstBackoff;  // seconds
        double maxBackoff;
        double window;
    };

    // Guessing a six-digit password or code: five guesses, then 30 s, 1 min, 2 min ... up to an
    // hour between guesses, so the space takes years rather than minutes.
    static constexpr Policy kGuesses{5, 30, 3600, 15 * 60};
    static inline const std::string kTooManyGuesses = "尝试次数过多,请稍后再试";

    Throttle(Database& db, Policy policy) : db_(db), policy_(policy) {}

    // Held from the check to the count, so parallel requests cannot all pass one check; the
    // same key's checks take turns, other keys' (mostly) go on.
    [[nodiscard]] static std::unique_lock<std::mutex> turn(const std::string& key);

    // Seconds until the key may try again; 0 when it may now.
    double wait(const std::string& key, double now);
    void count(const std::string& key, double now);
    // A success forgets the key's tries.
    void clear(const std::string& key);

private:
    Database& db_;
    Policy policy_;
};
