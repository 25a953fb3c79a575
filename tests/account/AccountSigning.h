/*
 * md5Hex turns an MD5 digest into lowercase hex, and userKey hashes the phone number with the salt
 * appended. cipher pads the text to whole DES blocks, encrypts it with DES in CBC mode, taking its
 * IV from the key's own bytes, and returns the result as Base64.
 */
#pragma once
// The app's signing salt and cipher key (resources/Info.json) applied here without the app's
// code, so the account screens' signs and cipher texts are checked independently.
#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/md5.h>

#include <algorithm>
#include <string>

namespace account_signing {

inline const std::string kSalt = "pod61QN";
inline const std::string kCipherKey = "tqm5804x";

inline std::string md5Hex(const std::string& text) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Each digest byte becomes two hex characters, high nibble first, so the result is always 32
    // characters long.
    for (uint8_t b : digest) out += {hex[b >> 4], hex[b & 15]};
    return out;
}

inline std::string userKey(const std::string& phone) { return md5Hex(phone + kSalt); }

inline std::string cipher(const std::string& plain) {
    std::string padded = plain;
    // pad runs from 1 to 8 and is never 0: a 6-character password gets two bytes of value 2, and
    // an 8-character one gets a whole extra block of 8s.
    size_t pad = DES_BLOCK_SIZE - plain.size() % DES_BLOCK_SIZE;
    padded.append(pad, static_cast<char>(pad));
    des_ctx ctx;
    des_set_key(&ctx, reinterpret_cast<const uint8_t*>(kCipherKey.data()));
    uint8_t iv[DES_BLOCK_SIZE];
    // The IV is the key's first DES_BLOCK_SIZE bytes, so the key string must be at least that
    // long.
    std::copy(kCipherKey.begin(), kCipherKey.begin() + DES_BLOCK_SIZE, iv);
    std::string out(padded.size(), '\0');
    cbc_encrypt(&ctx, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, iv, padded.size(),
                reinterpret_cast<uint8_t*>(out.data()), reinterpret_cast<const uint8_t*>(padded.data()));
    // Raw Base64 with '=' padding, 4 characters for each 3 bytes rounded up: one 8-byte block
    // gives 12 characters, two blocks give 24.
    std::string text(BASE64_ENCODE_RAW_LENGTH(out.size()), '\0');
    base64_encode_raw(text.data(), out.size(), reinterpret_cast<const uint8_t*>(out.data()));
    return text;
}

}  // namespace account_signing
