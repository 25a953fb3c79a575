#pragma once
#include <optional>
#include <string>
#include <string_view>

// Password cipher: DES-CBC with the key's first 8 bytes as key and IV, PKCS#7 padding,
// standard Base64 (padded, one line). The app's key is the bundle's "CipherKey".
class SecureHelper {
public:
    enum Operation : unsigned { encrypt = 0, decrypt = 1 };

    enum class Error {
        keyTooShort,  // fewer than 8 key bytes
        badBase64,    // cipher text that is not standard padded Base64
        badLength,    // decoded cipher text not a whole, non-empty number of blocks
        badPadding,   // decrypted bytes with no valid PKCS#7 padding (wrong key or damaged)
        notUtf8,      // decrypted bytes that are not UTF-8 text
    };
    static const char* describe(Error error);

    // The text on success, the reason otherwise; never an empty stand-in for a failure.
    class Result {
    public:
        Result(std::string text) : text_(std::move(text)) {}
        Result(Error error) : error_(error) {}
        bool ok() const { return text_.has_value(); }
        explicit operator bool() const { return ok(); }
        const std::string& operator*() const { return *text_; }
        const std::string* operator->() const { return &*text_; }
        const std::optional<std::string>& text() const { return text_; }
        Error error() const { return error_; }

    private:
        std::optional<std::string> text_;
        Error error_ = Error::keyTooShort;
    };

    // The cipher text of a password or pay-password field under the app's key. The app's key
    // always works; a bundle without a usable "CipherKey" is logged and gives "".
    static std::string encryptWithContext(std::string_view text);
    // The plain text of a cipher text made with the app's key.
    static Result decryptWithContext(std::string_view text);
    // Both directions with any key; text and key end at their first NUL.
    static Result encryptWithContent(std::string_view text, unsigned type, std::string_view key);
    // The text with "&key=" and the app's key appended, encrypted, upper-cased.
    static std::string createSign(std::string_view text);
};
