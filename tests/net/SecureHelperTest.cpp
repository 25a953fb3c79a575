/*
 * Pins SecureHelper's DES-CBC encryption against fixed Base64 vectors, with the key bytes also
 * used as IV. The app key comes from the bundle entry CipherKey, and only its first 8 bytes count.
 * Content and key both end at their first NUL. encryptWithContent reports a rejected key or input
 * as an Error with no text. encryptWithContext gives an empty text and a log line when the bundle
 * key is too short, and the log never holds the plain text.
 */
#include "net/SecureHelper.h"

#include "platform/base/Bundle.h"
#include "platform/base/Log.h"

#include <gtest/gtest.h>

// Expected cipher texts come from: printf '<text>' | openssl enc -des-cbc -K <hex key> -iv <hex key>
//   -provider legacy -provider default -base64 -A
namespace {

class SecureHelperTest : public ::testing::Test {
protected:
    // Overrides are cleared before and after each test so that each test starts from the bundle's
    // own key and an override set in KeyComesFromTheBundle cannot leak into later tests.
    void SetUp() override {
        base::Bundle::main().load();
        base::Bundle::main().clearOverrides();
    }
    void TearDown() override { base::Bundle::main().clearOverrides(); }
};

struct Vector {
    const char* plain;
    const char* cipher;
};

TEST_F(SecureHelperTest, EncryptsWithTheAppKeyAndDecryptsBack) {
    // Padding fills the text up to a whole 8-byte block. For example, "account=13800138000&key=x"
    // is 25 bytes, is padded to 32, and gives 44 Base64 characters ending in one "=". "张三丰" is 9
    // UTF-8 bytes and is padded to 16.
    const Vector vectors[] = {
        {"123456", "SyWrsVHzl2I="},                  // six digits: one block, one "="
        {"1234567", "LYXPytRc0r4="},
        {"12345678", "HEqJklT/QUYjSMrTnpNJFQ=="},    // eight: a whole padding block follows
        {"", "oi2lHYvwEg8="},                        // nothing: one padding block
        {"张三丰", "rhvXQkoe4lh9BreG+31Xhg=="},
        {"abc123!@#", "BbFFyhj4I5afV8aGMvZn/A=="},
        {"account=13800138000&key=x", "tSPAWcq6f51PA/kLe6ZDRcAnj51sxB4we6LQgQ3tgIE="},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(v.plain);
        EXPECT_EQ(SecureHelper::encryptWithContext(v.plain), v.cipher);
        auto back = SecureHelper::decryptWithContext(v.cipher);
        ASSERT_TRUE(back.ok()) << SecureHelper::describe(back.error());
        EXPECT_EQ(*back, v.plain);
    }
}

TEST_F(SecureHelperTest, ContentAndKeyEndAtTheirFirstNul) {
    using namespace std::string_literals;
    // The bytes after the NUL are dropped, so these match the vectors for "123456" and "".
    EXPECT_EQ(SecureHelper::encryptWithContext("123456\0tail"s), "SyWrsVHzl2I=");
    EXPECT_EQ(SecureHelper::encryptWithContext("\0"s), "oi2lHYvwEg8=");
    // Only the first 8 key bytes count.
    EXPECT_EQ(*SecureHelper::encryptWithContent("123456", SecureHelper::encrypt, "abcdefghIJK"), "opfVWWpnmcY=");
    // The NUL after four bytes cuts the key to 4, so the key is too short even though the string
    // holds 9 bytes.
    auto nulKey = SecureHelper::encryptWithContent("123456", SecureHelper::encrypt, "abcd\0efgh"s);
    ASSERT_FALSE(nulKey.ok());
    EXPECT_EQ(nulKey.error(), SecureHelper::Error::keyTooShort);
}

TEST_F(SecureHelperTest, RejectedKeyOrInputIsAnErrorNotAnEmptyText) {
    struct Case {
        const char* name;
        std::string text;
        unsigned type;
        std::string key;
        SecureHelper::Error error;
    };
    // The key needs at least 8 bytes. Base64 is read strictly: no other characters, no line break,
    // no missing or inner "=". The decoded length must be a whole, non-zero number of blocks, and
    // 4 characters give only 3 bytes. The last byte must be a pad count from 1 to 8, repeated in
    // every pad byte. The plain text must be UTF-8 without surrogates.
    const Case cases[] = {
        {"short key, encrypt", "123456", SecureHelper::encrypt, "tqm5804", SecureHelper::Error::keyTooShort},
        {"empty key, decrypt", "SyWrsVHzl2I=", SecureHelper::decrypt, "", SecureHelper::Error::keyTooShort},
        {"not Base64", "SyWr$VHzl2I=", SecureHelper::decrypt, "tqm5804x", SecureHelper::Error::badBase64},
        {"missing padding", "SyWrsVHzl2I", SecureHelper::decrypt, "tqm5804x", SecureHelper::Error::badBase64},
        {"line break", "SyWrsVHz\nl2I=", SecureHelper::decrypt, "tqm5804x", SecureHelper::Error::badBase64},
        {"padding inside", "Sy==sVHzl2I=", SecureHelper::decrypt, "tqm5804x", SecureHelper::Error::badBase64},
        {"empty cipher text", "", SecureHelper::decrypt, "tqm5804x", SecureHelper::Error::badLength},
        {"partial block", "QUJD", SecureHelper::decrypt, "tqm5804x", SecureHelper::Error::badLength},
        {"wrong key", "SyWrsVHzl2I=", SecureHelper::decrypt, "abcdefgh", SecureHelper::Error::badPadding},
        {"pad bytes differ", "/imWPN51zbI=", SecureHelper::decrypt, "tqm5804x", SecureHelper::Error::badPadding},
        {"pad byte 0", "ZEh1ZIHhBao=", SecureHelper::decrypt, "tqm5804x", SecureHelper::Error::badPadding},
        {"pad byte 9", "TTqnN0J5Zmo=", SecureHelper::decrypt, "tqm5804x", SecureHelper::Error::badPadding},
        {"not UTF-8", "PpBQ4pDU9+k=", SecureHelper::decrypt, "tqm5804x", SecureHelper::Error::notUtf8},
        {"UTF-8 surrogate", "cRHZQvN/KBc=", SecureHelper::decrypt, "tqm5804x", SecureHelper::Error::notUtf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // type chooses the direction, so decrypt cases go through the same call with
        // SecureHelper::decrypt.
        auto result = SecureHelper::encryptWithContent(c.text, c.type, c.key);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), c.error);
        // A failed result carries no text at all, not an empty one.
        EXPECT_FALSE(result.text().has_value());
    }
}

TEST_F(SecureHelperTest, DecryptedNulIsKept) {
    // A cipher text of the single byte 0 decrypts to that byte, not to an empty text.
    auto plain = SecureHelper::decryptWithContext("ZibxU8eqG90=");
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(*plain, std::string(1, '\0'));
}

TEST_F(SecureHelperTest, KeyComesFromTheBundle) {
    base::Bundle::main().setOverride("CipherKey", "abcdefgh");
    // This matches the explicit-key vector in ContentAndKeyEndAtTheirFirstNul, which shows the
    // override is the key in use.
    EXPECT_EQ(SecureHelper::encryptWithContext("123456"), "opfVWWpnmcY=");

    base::Log::Capture log;
    base::Bundle::main().setOverride("CipherKey", "short");
    // A bundle key shorter than 8 bytes gives an empty text instead of an error value, and is
    // logged without the plain text.
    EXPECT_EQ(SecureHelper::encryptWithContext("123456"), "");
    EXPECT_TRUE(log.contains("cipher key shorter than 8 bytes"));
    EXPECT_FALSE(log.contains("123456"));
    // The short key also makes decryption fail.
    EXPECT_FALSE(SecureHelper::decryptWithContext("SyWrsVHzl2I=").ok());
}

TEST_F(SecureHelperTest, CreateSignEncryptsTextWithKeyAndUpperCases) {
    // printf 'abc&key=tqm5804x' | openssl enc ... -> I8IXyIaYNCo2tTV2MxfF4Ob0s6FMbgpu
    EXPECT_EQ(SecureHelper::createSign("abc"), "I8IXYIAYNCO2TTV2MXFF4OB0S6FMBGPU");
}

}  // namespace
