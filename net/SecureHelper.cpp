/*
 * Implements DES-CBC with PKCS#7 padding and Base64 text on nettle, plus wrappers that use the
 * bundle's key. Text and key are both cut at their first NUL. Decryption checks each stage in turn
 * (strict Base64, whole blocks, padding, UTF-8) and reports the first stage that fails as an
 * Error. encryptWithContext logs a failure and returns "", while decryptWithContext hands the
 * Result on unchanged.
 */
#include "net/SecureHelper.h"

#include "platform/base/Bundle.h"
#include "platform/base/Log.h"
#include "platform/base/Str.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>

#include <cstdint>
#include <vector>

namespace {

// With no NUL, find gives npos and substr keeps the whole text.
std::string_view untilNul(std::string_view s) {
    return s.substr(0, s.find('\0'));
}

// Read from the bundle on every call, with no caching here.
std::string cipherKey() {
    return base::Bundle::main().stringForKey("CipherKey");
}

// Accepts only padded standard Base64: the length must be a multiple of 4, the characters A-Z,
// a-z, 0-9, '+' and '/', and '=' may appear only as a trailing run of at most two. "QQ==" passes,
// "QQ=A" fails because a letter follows '=', and "QQ" fails on length. The empty text passes here
// and is rejected later as badLength.
bool isStandardBase64(std::string_view s) {
    if (s.size() % 4 != 0) return false;
    size_t padding = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '=') {
            ++padding;
            continue;
        }
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!alphabet || padding > 0) return false;  // '=' only at the very end
    }
    return padding <= 2;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view s) {
    if (!isStandardBase64(s)) return std::nullopt;
    // BASE64_DECODE_LENGTH is an upper bound. The vector is trimmed to the bytes actually
    // produced.
    std::vector<uint8_t> out(BASE64_DECODE_LENGTH(s.size()));
    base64_decode_ctx ctx;
    base64_decode_init(&ctx);
    size_t length = out.size();
    if (!base64_decode_update(&ctx, &length, out.data(), s.size(), s.data()) || !base64_decode_final(&ctx))
        return std::nullopt;
    out.resize(length);
    return out;
}

std::string base64Encode(const std::vector<uint8_t>& bytes) {
    // Raw encoding yields 4·ceil(n/3) characters, padded, with no line breaks; for example, 8
    // bytes give 12 characters.
    std::string out(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
    base64_encode_raw(out.data(), bytes.size(), bytes.data());
    return out;
}

// Accepts well-formed UTF-8 only. The lead byte decides one to three continuation bytes, each must
// match 10xxxxxx, and overlong forms, values above U+10FFFF and surrogates are all rejected.
bool isUtf8(const std::vector<uint8_t>& b) {
    size_t i = 0;
    while (i < b.size()) {
        const uint8_t c = b[i];
        size_t n;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte must lie inside the buffer. A two-byte lead sitting in the
        // last position fails here.
        if (i + n >= b.size()) return false;
        for (size_t k = 1; k <= n; ++k) {
            if ((b[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (b[i + k] & 0x3F);
        }
        // These are the smallest values each length may encode. For example, C0 80 decodes to 0,
        // which is below 0x80, so it is rejected as overlong.
        static constexpr uint32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < minimum[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

}  // namespace

const char* SecureHelper::describe(Error error) {
    switch (error) {
        case Error::keyTooShort: return "cipher key shorter than 8 bytes";
        case Error::badBase64: return "cipher text is not Base64";
        case Error::badLength: return "cipher text is not a whole number of blocks";
        case Error::badPadding: return "cipher text does not decrypt under this key";
        case Error::notUtf8: return "decrypted bytes are not UTF-8 text";
    }
    // Reached only for a value outside the listed enumerators.
    return "cipher error";
}

SecureHelper::Result SecureHelper::encryptWithContent(std::string_view text, unsigned type, std::string_view key) {
    text = untilNul(text);
    key = untilNul(key);
    // des_set_key reads just the first 8 bytes, so keys that share those 8 bytes encrypt alike.
    if (key.size() < DES_KEY_SIZE) return Error::keyTooShort;
    const auto* keyBytes = reinterpret_cast<const uint8_t*>(key.data());

    des_ctx des;
    // Weak keys are accepted, as the back end's cipher accepts them; parity bits are ignored.
    des_set_key(&des, keyBytes);
    uint8_t iv[DES_BLOCK_SIZE];
    // cbc_encrypt and cbc_decrypt advance the IV in place, so this copy serves one call only.
    std::copy(keyBytes, keyBytes + DES_BLOCK_SIZE, iv);

    // Any type other than encrypt takes the decrypt path.
    if (type == encrypt) {
        // Padding is always added. A 5-byte text gets three 0x03 bytes, and an 8-byte text gets a
        // full block of eight 0x08 bytes, so the cipher text is never empty.
        const size_t pad = DES_BLOCK_SIZE - text.size() % DES_BLOCK_SIZE;
        std::vector<uint8_t> plain(text.begin(), text.end());
        plain.insert(plain.end(), pad, static_cast<uint8_t>(pad));
        std::vector<uint8_t> cipher(plain.size());
        cbc_encrypt(&des, reinterpret_cast<nettle_cipher_func*>(des_encrypt), DES_BLOCK_SIZE, iv, plain.size(),
                    cipher.data(), plain.data());
        return base64Encode(cipher);
    }

    auto cipher = base64Decode(text);
    if (!cipher) return Error::badBase64;
    // Empty Base64 decodes to zero bytes and stops here.
    if (cipher->empty() || cipher->size() % DES_BLOCK_SIZE != 0) return Error::badLength;
    std::vector<uint8_t> plain(cipher->size());
    cbc_decrypt(&des, reinterpret_cast<nettle_cipher_func*>(des_decrypt), DES_BLOCK_SIZE, iv, cipher->size(),
                plain.data(), cipher->data());
    // The last byte gives the pad length. A 16-byte plain text ending in 04 04 04 04 keeps 12
    // bytes.
    const uint8_t pad = plain.back();
    if (pad < 1 || pad > DES_BLOCK_SIZE) return Error::badPadding;
    for (size_t k = plain.size() - pad; k < plain.size(); ++k)
        if (plain[k] != pad) return Error::badPadding;
    plain.resize(plain.size() - pad);
    // Checked after the padding is removed, so only the text itself must be UTF-8.
    if (!isUtf8(plain)) return Error::notUtf8;
    return std::string(plain.begin(), plain.end());
}

std::string SecureHelper::encryptWithContext(std::string_view text) {
    auto result = encryptWithContent(text, encrypt, cipherKey());
    // The encrypt path can only fail with keyTooShort, so this log always reports a short bundle
    // key.
    if (!result) {
        base::Log::write(std::string("SecureHelper: ") + describe(result.error()) + " (bundle \"CipherKey\")");
        return {};
    }
    return *result;
}

SecureHelper::Result SecureHelper::decryptWithContext(std::string_view text) {
    return encryptWithContent(text, decrypt, cipherKey());
}

// The text is cut at its first NUL before "&key=" is appended, so "a\0b" signs as "a&key=<key>".
// If encryption fails, the sign comes out empty.
std::string SecureHelper::createSign(std::string_view text) {
    const std::string key = cipherKey();
    std::string plain(untilNul(text));
    plain += "&key=";
    plain += key;
    return base::Str::upper(encryptWithContext(plain));
}
