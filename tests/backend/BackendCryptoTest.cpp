/*
 * Pins the back end's digest, cipher, canonical signing string and salted password hashing to
 * fixed vectors and edge cases, so that they stay compatible with what the app produces.
 */
#include "backend/BackendCrypto.h"

#include <gtest/gtest.h>

// Vectors computed independently (md5sum, openssl des-cbc) with the app's settings.
TEST(BackendCryptoTest, MatchesIndependentVectors) {
    EXPECT_EQ(BackendCrypto::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    // Six bytes fill one eight-byte block after padding, and eight bytes Base64-encode to twelve
    // characters.
    EXPECT_EQ(BackendCrypto::encrypt("123456", "tqm5804x"), "SyWrsVHzl2I=");
    EXPECT_EQ(BackendCrypto::decrypt("SyWrsVHzl2I=", "tqm5804x"), "123456");
    // Fields are sorted by name before they are joined, and the key is appended last as its own
    // pair.
    EXPECT_EQ(BackendCrypto::canonicalString({{"password", "p"}, {"account", "a"}}, "k"), "account=a&password=p&key=k");
}

TEST(BackendCryptoTest, EightCharactersTakeTwoBlocksAndRoundTrip) {
    auto cipher = BackendCrypto::encrypt("12345678", "tqm5804x");
    // Padding always adds bytes, so eight bytes become sixteen, and sixteen bytes Base64-encode to
    // 24 characters.
    EXPECT_EQ(cipher.size(), 24u);
    EXPECT_EQ(BackendCrypto::decrypt(cipher, "tqm5804x"), "12345678");
    EXPECT_EQ(BackendCrypto::decrypt(BackendCrypto::encrypt("", "tqm5804x"), "tqm5804x"), "");
}

TEST(BackendCryptoTest, RefusesMalformedCipherText) {
    // Each input fails a different check: empty, characters outside Base64, a length that is not a
    // whole block, missing padding, and a full block that decodes but must still be refused.
    for (const char* bad : {"", "not base64!", "SyWrsVHz", "SyWrsVHzl2I", "AAAAAAAAAAA="})
        EXPECT_FALSE(BackendCrypto::decrypt(bad, "tqm5804x").has_value()) << bad;
    EXPECT_FALSE(BackendCrypto::decrypt("SyWrsVHzl2I=", "otherkey").has_value());
}

TEST(BackendCryptoTest, PasswordHashesAreSaltedAndVerify) {
    auto a = BackendCrypto::hashPassword("123456");
    auto b = BackendCrypto::hashPassword("123456");
    EXPECT_NE(a, b);
    EXPECT_EQ(a.find("123456"), std::string::npos);
    EXPECT_TRUE(BackendCrypto::verifyPassword("123456", a));
    EXPECT_FALSE(BackendCrypto::verifyPassword("123457", a));
    EXPECT_FALSE(BackendCrypto::verifyPassword("123456", "garbage"));
    // A string laid out in the hash's fields but with zero values must not verify.
    EXPECT_FALSE(BackendCrypto::verifyPassword("123456", "pbkdf2-sha256$0$00$00"));
}
