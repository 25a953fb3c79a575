/*
 * Pins request signing. NSStringMD5::MD5 and DicModel::md5 give lowercase hex MD5 of the UTF-8
 * bytes up to the first NUL. RequestSigner::userKey hashes the number followed by the bundle's
 * SigningSalt. canonical sorts the fields by name, joins raw name=value pairs with "&" and appends
 * "key=" and the key, and sign is the MD5 of that text. SignedForm signs only the fields added
 * with field, and sends the signed fields, the unsigned fields and the sign.
 */
#include "net/DicModel.h"
#include "net/NSStringMD5.h"
#include "net/RequestSigner.h"
#include "net/SignedForm.h"

#include "platform/base/Bundle.h"

#include <gtest/gtest.h>

// Expected digests come from: printf '<text>' | md5sum
namespace {

class SigningTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::Bundle::main().load();
        base::Bundle::main().clearOverrides();
    }
    void TearDown() override { base::Bundle::main().clearOverrides(); }
};

TEST_F(SigningTest, Md5OfUtf8BytesUpToFirstNul) {
    using namespace std::string_literals;
    // The last two rows hash only what comes before the NUL: "abc" and the empty text.
    const std::pair<std::string, const char*> vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
        {"abc\0def"s, "900150983cd24fb0d6963f7d28e17f72"},
        {"\0abc"s, "d41d8cd98f00b204e9800998ecf8427e"},
    };
    for (const auto& [text, digest] : vectors) {
        SCOPED_TRACE(text);
        EXPECT_EQ(NSStringMD5::MD5(text), digest);
        EXPECT_EQ(DicModel::md5(text), digest);
    }
}

TEST_F(SigningTest, SignBlockIsCalledOnceSynchronously) {
    int calls = 0;
    std::string sign;
    // The block runs before NSString returns, which is why calls can be checked right after.
    DicModel::NSString("abc", [&](const std::string& s) {
        ++calls;
        sign = s;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sign, "900150983cd24fb0d6963f7d28e17f72");
    DicModel::NSString("abc", nullptr);  // a missing block is ignored, not a crash
}

TEST_F(SigningTest, UserKeyIsNumberFollowedBySalt) {
    // The number is not trimmed, so a trailing blank changes the key.
    EXPECT_EQ(RequestSigner::userKey("13800138000"), "42036437b735a88b5b0ab1f6c87d1118");
    // No trimming: a blank changes the key.
    EXPECT_EQ(RequestSigner::userKey("13800138000 "), "a84a2d438c17367e3fc030f6b91a9cf8");
    // The salt is the bundle's.
    base::Bundle::main().setOverride("SigningSalt", "");
    // With an empty salt the key is the MD5 of the number alone.
    EXPECT_EQ(RequestSigner::userKey("1380013800"), "6ad169db981fccd5915f2406d2ca044f");
}

TEST_F(SigningTest, CanonicalStringIsSortedRawPairsThenKey) {
    const std::string key = "42036437b735a88b5b0ab1f6c87d1118";
    const RequestSigner::Fields login{{"account", "13800138000"}, {"password", "SyWrsVHzl2I="}};
    // Fields are sorted by name, and values go in raw: the "=" inside the password is not escaped.
    EXPECT_EQ(RequestSigner::canonical(login, key), "account=13800138000&password=SyWrsVHzl2I=&key=" + key);
    EXPECT_EQ(RequestSigner::sign(login, key), "109eeffef0ee7efe6515540c8944c9f9");

    // Given out of order, with Chinese values signed over their raw UTF-8 bytes.
    const RequestSigner::Fields profile{{"token", "tok1"}, {"shopname", "小店"}, {"shopaddress", "北京市朝阳区"}};
    // Names sort by their bytes: shopaddress, shopname, token. Chinese values stay raw UTF-8, not
    // percent-encoded.
    EXPECT_EQ(RequestSigner::canonical(profile, key), "shopaddress=北京市朝阳区&shopname=小店&token=tok1&key=" + key);
    EXPECT_EQ(RequestSigner::sign(profile, key), "275a6c82aeaa9af63ef081cdfa21e4d4");

    // With no fields, only the key part is left.
    EXPECT_EQ(RequestSigner::canonical({}, key), "key=" + key);
}

TEST_F(SigningTest, SignedFormSignsWhatItSendsAndOnlyThat) {
    auto form = SignedForm("K")
                    .field("phone", "13800000000")
                    .field("amount", "1.50")
                    .field("name", "张 三&")
                    .unsignedField("token", "t0k")
                    .unsignedField("startIndex", 21);
    // Only the signed fields appear, sorted, with "&" and the blank in the name value unescaped.
    // token and startIndex are sent but not signed.
    EXPECT_EQ(form.canonical(), "amount=1.50&name=张 三&&phone=13800000000&key=K");
    EXPECT_EQ(form.sign(), NSStringMD5::MD5(form.canonical()));
    base::Json expected = {{"phone", "13800000000"}, {"amount", "1.50"}, {"name", "张 三&"},
                           {"token", "t0k"},         {"startIndex", 21}, {"sign", form.sign()}};
    // The form keeps the numeric startIndex as a number and adds the sign.
    EXPECT_EQ(form.form(), expected);
    // forNumber signs with userKey of the given number.
    EXPECT_EQ(SignedForm::forNumber("13800000000").field("phone", "13800000000").sign(),
              RequestSigner::sign({{"phone", "13800000000"}}, RequestSigner::userKey("13800000000")));
}

}  // namespace
