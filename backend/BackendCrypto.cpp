/*
 * Provides the back end's crypto helpers. MD5 hex builds the per-user keys and the request
 * signatures over sorted fields. DES-CBC with block padding and base64 carries passwords from the
 * app. PBKDF2-HMAC-SHA256 produces the stored password strings, whose iteration count and salt are
 * read back when checking. OpenSSL's RAND_bytes supplies the random hex and digits, and
 * comparisons of secrets run without an early exit on content.
 */
#include "backend/BackendCrypto.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>
#include <nettle/pbkdf2.h>
#include <openssl/rand.h>

#include <cstring>
#include <stdexcept>

namespace {

constexpr unsigned kIterations = 10000;
constexpr size_t kHashBytes = 32;

std::string toHex(const uint8_t* data, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0f]);
    }
    return out;
}

// Accepts lowercase hex only, matching toHex; an odd length or an uppercase digit fails, and an
// empty string gives an empty vector.
std::optional<std::vector<uint8_t>> fromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < hex.size(); i += 2) {
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            return -1;
        };
        int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return out;
}

std::vector<uint8_t> randomBytes(size_t count) {
    std::vector<uint8_t> out(count);
    // A count of 0 skips the call; a generator failure throws, and hashPassword and the random
    // helpers pass the throw on.
    if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("no random bytes available");
    return out;
}

std::vector<uint8_t> pbkdf2(const std::string& password, const std::vector<uint8_t>& salt, unsigned iterations) {
    // The 32 bytes become 64 hex characters in the stored string.
    std::vector<uint8_t> out(kHashBytes);
    pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const uint8_t*>(password.data()), iterations,
                       salt.size(), salt.data(), out.size(), out.data());
    return out;
}

// Needs at least 8 key bytes; the same first 8 bytes serve as both the DES key and the IV.
bool desKey(des_ctx& ctx, const std::string& cipherKey, uint8_t iv[DES_BLOCK_SIZE]) {
    if (cipherKey.size() < DES_KEY_SIZE) return false;
    std::memcpy(iv, cipherKey.data(), DES_BLOCK_SIZE);
    des_set_key(&ctx, reinterpret_cast<const uint8_t*>(cipherKey.data()));  // weak-key status is irrelevant here
    return true;
}

}  // namespace

std::string BackendCrypto::md5Hex(const std::string& text) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    return toHex(digest, sizeof digest);
}

std::string BackendCrypto::perUserKey(const std::string& phone, const std::string& salt) {
    return md5Hex(phone + salt);
}

// std::map iterates sorted by name, so {phone:1, account:a} with key k gives
// "account=a&phone=1&key=k"; an empty map gives "&key=k".
std::string BackendCrypto::canonicalString(const std::map<std::string, std::string>& fields, const std::string& key) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += name + "=" + value;
    }
    return out + "&key=" + key;
}

std::string BackendCrypto::sign(const std::map<std::string, std::string>& fields, const std::string& key) {
    return md5Hex(canonicalString(fields, key));
}

std::string BackendCrypto::encrypt(const std::string& plain, const std::string& cipherKey) {
    des_ctx ctx;
    uint8_t iv[DES_BLOCK_SIZE];
    if (!desKey(ctx, cipherKey, iv)) return {};
    // The padding is always 1 to 8 bytes, each holding that count: a 6-byte password gets 2 bytes
    // of 2, and 8 bytes get a whole block of 8s.
    size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
    std::string padded = plain + std::string(pad, static_cast<char>(pad));
    std::vector<uint8_t> cipher(padded.size());
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, iv, padded.size(),
                cipher.data(), reinterpret_cast<const uint8_t*>(padded.data()));
    // The raw base64 length includes the '=' padding, so 8 cipher bytes become 12 characters.
    std::string out(BASE64_ENCODE_RAW_LENGTH(cipher.size()), '\0');
    base64_encode_raw(reinterpret_cast<char*>(out.data()), cipher.size(), cipher.data());
    return out;
}

std::optional<std::string> BackendCrypto::decrypt(const std::string& base64, const std::string& cipherKey) {
    base64_decode_ctx b64;
    base64_decode_init(&b64);
    // One spare byte of room; base64_decode_final rejects input that ends part-way through a
    // group.
    std::vector<uint8_t> cipher(BASE64_DECODE_LENGTH(base64.size()) + 1);
    size_t length = cipher.size();
    if (!base64_decode_update(&b64, &length, cipher.data(), base64.size(), base64.data()) ||
        !base64_decode_final(&b64))
        return std::nullopt;
    cipher.resize(length);
    // Only whole blocks can be decrypted, and an empty result leaves no padding byte to read.
    if (cipher.empty() || cipher.size() % DES_BLOCK_SIZE != 0) return std::nullopt;

    des_ctx ctx;
    uint8_t iv[DES_BLOCK_SIZE];
    if (!desKey(ctx, cipherKey, iv)) return std::nullopt;
    std::vector<uint8_t> plain(cipher.size());
    cbc_decrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, iv, cipher.size(),
                plain.data(), cipher.data());
    // The last byte must be 1 to 8, and that many trailing bytes must all equal it: "...\x02\x02"
    // strips 2 bytes, while "...\x01\x02" fails.
    uint8_t pad = plain.back();
    if (pad == 0 || pad > DES_BLOCK_SIZE) return std::nullopt;
    for (size_t i = plain.size() - pad; i < plain.size(); ++i)
        if (plain[i] != pad) return std::nullopt;
    return std::string(plain.begin(), plain.end() - pad);
}

std::string BackendCrypto::hashPassword(const std::string& password) {
    auto salt = randomBytes(16);
    auto hash = pbkdf2(password, salt, kIterations);
    return "pbkdf2-sha256$" + std::to_string(kIterations) + "$" + toHex(salt.data(), salt.size()) + "$" +
           toHex(hash.data(), hash.size());
}

bool BackendCrypto::verifyPassword(const std::string& password, const std::string& stored) {
    // pbkdf2-sha256$<iterations>$<salt>$<hash>
    const std::string prefix = "pbkdf2-sha256$";
    // rfind at position 0 is a prefix test: it is 0 only when stored begins with the prefix.
    if (stored.rfind(prefix, 0) != 0) return false;
    auto rest = stored.substr(prefix.size());
    auto d1 = rest.find('$');
    if (d1 == std::string::npos) return false;
    auto d2 = rest.find('$', d1 + 1);
    if (d2 == std::string::npos) return false;
    unsigned iterations = 0;
    try {
        iterations = static_cast<unsigned>(std::stoul(rest.substr(0, d1)));
    } catch (...) {
        return false;
    }
    auto salt = fromHex(rest.substr(d1 + 1, d2 - d1 - 1));
    auto expected = rest.substr(d2 + 1);
    // The iteration count comes from the stored string, so it is bounded to 1 through 1000000
    // before any hashing is done.
    if (!salt || iterations == 0 || iterations > 1000000) return false;
    auto hash = pbkdf2(password, *salt, iterations);
    return constantTimeEquals(toHex(hash.data(), hash.size()), expected);
}

std::string BackendCrypto::randomHex(size_t bytes) {
    auto data = randomBytes(bytes);
    return toHex(data.data(), data.size());
}

// Fills in rounds of count random bytes until count digits are collected; a count of 0 returns an
// empty string.
std::string BackendCrypto::randomDigits(size_t count) {
    std::string out;
    while (out.size() < count) {
        for (uint8_t b : randomBytes(count)) {
            // 250 is 25 × 10, so among the bytes kept each digit comes from exactly 25 values.
            if (b >= 250) continue;  // keeps the digits uniform
            out.push_back(static_cast<char>('0' + b % 10));
            if (out.size() == count) break;
        }
    }
    return out;
}

bool BackendCrypto::constantTimeEquals(const std::string& a, const std::string& b) {
    // A length mismatch returns early; for equal lengths every byte is compared with no early
    // exit.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
