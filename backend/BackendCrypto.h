#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

// The server side of the app's signing and password cipher, plus password hashing and
// random values. Stateless; safe from any thread.
class BackendCrypto {
public:
    static std::string md5Hex(const std::string& text);
    // Lower-case hex MD5 of the number followed by the signing salt.
    static std::string perUserKey(const std::string& phone, const std::string& salt);
    // "a=1&b=2&key=<key>" with the fields in ascending name order, values as sent.
    static std::string canonicalString(const std::map<std::string, std::string>& fields,
                                       const std::string& key);
    static std::string sign(const std::map<std::string, std::string>& fields, const std::string& key);

    // DES-CBC (key = IV = the first 8 bytes of cipherKey), PKCS#7, standard Base64.
    static std::string encrypt(const std::string& plain, const std::string& cipherKey);
    // Nothing for bad Base64, a wrong length or bad padding.
    static std::optional<std::string> decrypt(const std::string& base64, const std::string& cipherKey);

    // "pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>".
    static std::string hashPassword(const std::string& password);
    static bool verifyPassword(const std::string& password, const std::string& stored);

    static std::string randomHex(size_t bytes);
    static std::string randomDigits(size_t count);
    // Compares in time independent of where the texts differ.
    static bool constantTimeEquals(const std::string& a, const std::string& b);
};
