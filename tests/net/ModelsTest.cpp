/*
 * Pins how LoginCustomModel, ErrorModel and OrderModel read parsed JSON. Any object, even an empty
 * one or one whose values have the wrong kinds, gives a model; a non-object value or a null
 * pointer gives nullptr. Retvalue reads a number or numeric text and defaults to 0. Msg is kept
 * only as text, and a number becomes its text. Order fields that are null or of the wrong kind
 * stay empty or 0, while numbers and numeric text cross over in both directions.
 */
#include "net/ErrorModel.h"
#include "net/LoginCustomModel.h"
#include "net/OrderModel.h"

#include "platform/base/Json.h"

#include <gtest/gtest.h>

namespace {

// A text that does not parse fails the current test but not the loop, and yields a null Json,
// which the model readers must then reject.
base::Json parse(const char* text) {
    auto json = base::JsonText::parse(text);
    EXPECT_TRUE(json.has_value()) << text;
    return json.value_or(base::Json());
}

TEST(ModelsTest, EnvelopeFromOddAnswers) {
    struct Case {
        const char* answer;
        int retvalue;
        std::optional<std::string> msg;
    };
    // Cases: a null retvalue reads as 0, and the last but one case shows both fallbacks at once:
    // an object retvalue gives 0 and the number 5 in msg gives the text "5".
    const Case cases[] = {
        {R"({"retvalue":-1,"msg":"无此数据!!"})", -1, "无此数据!!"},
        {R"({"retvalue":"-1","msg":"登录失效,请重新登录!"})", -1, "登录失效,请重新登录!"},  // numeric text
        {R"({"retvalue":0,"msg":{"shopid":"7"}})", 0, std::nullopt},                  // payload, not a text
        {R"({"retvalue":1,"msg":[1,2]})", 1, std::nullopt},
        {R"({"retvalue":null,"msg":null})", 0, std::nullopt},
        {R"({"msg":"x"})", 0, "x"},                                                    // no "retvalue": success
        {R"({"retvalue":{"a":1},"msg":5})", 0, "5"},                                   // wrong kinds
        {R"({})", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const auto json = parse(c.answer);
        auto status = LoginCustomModel::fromJson(json);
        auto error = ErrorModel::fromJson(json);
        // Every object case must give both models; ASSERT stops the row before the pointers are
        // dereferenced.
        ASSERT_TRUE(status && error);
        EXPECT_EQ(status->L_retvalue, c.retvalue);
        EXPECT_EQ(error->L_msg, c.msg);
    }
}

TEST(ModelsTest, NonObjectAnswersGiveNoModel) {
    for (const char* text : {"[]", "\"retvalue\"", "-1", "null", "[{\"retvalue\":-1}]"}) {
        SCOPED_TRACE(text);
        const auto json = parse(text);
        EXPECT_EQ(LoginCustomModel::fromJson(json), nullptr);
        EXPECT_EQ(ErrorModel::fromJson(json), nullptr);
        EXPECT_EQ(OrderModel::fromJson(json), nullptr);
    }
    // The pointer overload accepts nullptr and gives no model.
    EXPECT_EQ(OrderModel::fromJson(static_cast<const base::Json*>(nullptr)), nullptr);
}

TEST(ModelsTest, OrderRowReadsEveryKey) {
    // The unknown key "extra" is ignored, and the price given as text "58" reads as the number 58.
    auto order = OrderModel::fromJson(parse(R"({
        "osn":"2016120712345","name":"洗车服务","orderstate":2,"shopprice":"58","oid":"9021",
        "buycount":3,"createtime":"2016-12-07 10:20:30","showimg":"/upload/a.jpg",
        "couponmoney":10,"stageInfo":"限时","extra":true})"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->O_osn, "2016120712345");
    EXPECT_EQ(order->O_name, "洗车服务");
    EXPECT_EQ(order->O_orderState, 2);
    EXPECT_EQ(order->O_shopprice, 58);
    EXPECT_EQ(order->O_oid, "9021");
    EXPECT_EQ(order->O_buyCount, 3);
    EXPECT_EQ(order->O_creatTime, "2016-12-07 10:20:30");
    EXPECT_EQ(order->O_showing, "/upload/a.jpg");
    EXPECT_EQ(order->O_couponmoney, 10);
    EXPECT_EQ(order->O_stageInfo, "限时");
}

TEST(ModelsTest, OrderRowWithMissingNullAndWrongKinds) {
    auto order = OrderModel::fromJson(parse(R"({"osn":null,"name":["x"],"oid":9021,"shopprice":20,
        "buycount":2,"orderstate":{},"createtime":null})"));
    ASSERT_TRUE(order);
    // Null and array values leave the optional texts empty rather than holding text.
    EXPECT_FALSE(order->O_osn);
    EXPECT_FALSE(order->O_name);
    EXPECT_EQ(order->O_oid, "9021");  // a numeric id reads as its text
    // An object where a number is expected reads as 0.
    EXPECT_EQ(order->O_orderState, 0);
    EXPECT_EQ(order->O_couponmoney, 0);  // missing: the total is price x quantity
    // With couponmoney missing it reads 0, so 20 x 2 - 0 = 40.
    EXPECT_EQ(order->O_shopprice * order->O_buyCount - order->O_couponmoney, 40);
    EXPECT_FALSE(order->O_creatTime);
    EXPECT_FALSE(order->O_showing);
    EXPECT_FALSE(order->O_stageInfo);
}

}  // namespace
