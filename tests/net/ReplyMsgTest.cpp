/*
 * Pins how ReplyMsg reads the msg of an answer. model<> gives a model only when msg is an object.
 * models<> gives one model for each object element of an array, in order, and skips elements of
 * any other kind. A text, null, missing msg, or an answer that is not an object gives nullptr and
 * an empty list.
 */
#include "net/OrderModel.h"
#include "net/ReplyMsg.h"

#include "platform/base/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReplyMsgTest, ReadsMsgAsOneModelOrAListWhateverTheAnswerHolds) {
    struct Case {
        const char* what;
        const char* answer;
        bool one;                       // model<> gives a model
        std::vector<std::string> list;  // models<> gives these ids, in order
    };
    const Case cases[] = {
        {"an object", R"({"retvalue":0,"msg":{"oid":"7"}})", true, {}},
        {"an array", R"({"msg":[{"oid":"1"},{"oid":"2"}]})", false, {"1", "2"}},
        {"an array with other elements", R"({"msg":[3,{"oid":"1"},null,"x",[],{"oid":"2"}]})", false, {"1", "2"}},
        {"an empty array", R"({"msg":[]})", false, {}},
        {"a text", R"({"retvalue":-1,"msg":"无此数据!!"})", false, {}},
        {"null", R"({"msg":null})", false, {}},
        {"no msg", R"({"retvalue":0})", false, {}},
        {"no object", R"([{"msg":{"oid":"7"}}])", false, {}},
        {"a text answer", R"("msg")", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case here parses; value_or only keeps the call total.
        const auto answer = base::JsonText::parse(c.answer).value_or(base::Json());
        auto one = ReplyMsg::model<OrderModel>(answer);
        EXPECT_EQ(one != nullptr, c.one);
        if (one) {
            EXPECT_EQ(one->O_oid.value_or(""), "7");
        }
        std::vector<std::string> ids;
        // value_or("") turns a missing id into an empty text, so a model without an oid would
        // still count in the list.
        for (const auto& order : ReplyMsg::models<OrderModel>(answer)) ids.push_back(order->O_oid.value_or(""));
        EXPECT_EQ(ids, c.list);
    }
    // A null answer yields a null msg.
    EXPECT_TRUE(ReplyMsg::of(base::Json()).is_null());
}

}  // namespace
