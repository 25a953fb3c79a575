/*
 * Checks that requests built with the app's own password cipher and request signing pass the back
 * end's checks. It covers a login for the seeded demo account and a shop registration whose values
 * hold Chinese text, blank fields and a plus sign.
 */
#include "BackendFixture.h"

#include "net/RequestSigner.h"
#include "net/SecureHelper.h"

// The app's own signing and cipher against the back end's checks: the two peers must agree.
TEST_F(BackendFixture, AcceptsTheAppsSignedLoginAndRegistration) {
    auto password = SecureHelper::encryptWithContext(DemoSeed::kPassword);
    auto key = RequestSigner::userKey(DemoSeed::kPhone);
    auto sign = RequestSigner::sign({{"account", DemoSeed::kPhone}, {"password", password}}, key);
    auto answer = post("/api/Login", {{"account", DemoSeed::kPhone}, {"password", password}, {"sign", sign}});
    EXPECT_EQ(answer["retvalue"], 0) << answer.dump();

    const std::string phone = "18612345678";
    RequestSigner::Fields fields{{"companyname", ""},         {"contactsname", "钱七"},
                                 {"contactsphone", phone},   {"password", SecureHelper::encryptWithContext("864200")},
                                 {"paypass", ""},            {"promoter", "推广员 1号"},
                                 {"shopaddress", "广州市天河路100号"}, {"shopname", "钱记 +面馆"},
                                 {"shopphone", "13711112222"}};
    // The sign is computed over the fields without itself and then appended, so the back end must
    // leave the sign out when it recomputes. The key comes from the new shop's contact phone, not
    // from the demo account.
    httplib::Params params(fields.begin(), fields.end());
    params.emplace("sign", RequestSigner::sign(fields, RequestSigner::userKey(phone)));
    EXPECT_EQ(post("/api/Add", params)["retvalue"], 0);
}
