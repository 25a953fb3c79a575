/*
 * Times two steps of the request layer: decoding an order-list answer into order models, and
 * building the signature of a login request. orderListAnswer writes the answer text, and
 * rowsForBytes picks a row count for a target size. The decode benchmark parses, checks the
 * status, then maps each row; the signing benchmark encrypts the password, derives the account's
 * key and signs the two fields, all inside the timed loop.
 */
#include "net/LoginCustomModel.h"
#include "net/OrderModel.h"
#include "net/RequestSigner.h"
#include "net/SecureHelper.h"

#include "platform/base/Bundle.h"
#include "platform/base/Json.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// An order-list answer of `rows` rows as the back end sends it.
std::string orderListAnswer(int rows) {
    std::string text = R"({"retvalue":0,"msg":[)";
    for (int i = 0; i < rows; ++i) {
        // A comma before every row but the first keeps the array valid.
        if (i) text += ',';
        const std::string n = std::to_string(i);
        // Fields cycle with i: for i = 7, orderstate 3, shopprice 57, buycount 4, couponmoney 5.
        text += R"({"osn":"20161207)" + n + R"(","name":"精洗套餐（含打蜡）)" + n +
                R"(","orderstate":)" + std::to_string(i % 5 + 1) + R"(,"shopprice":)" + std::to_string(50 + i % 200) +
                R"(,"oid":")" + n + R"(","buycount":)" + std::to_string(1 + i % 4) +
                R"(,"createtime":"2016-12-07 10:20:30","showimg":"/upload/order/)" + n +
                R"(.jpg","couponmoney":)" + std::to_string(i % 3 * 5) + R"(,"stageInfo":"限时特惠"})";
    }
    text += "]}";
    return text;
}

// Rows for an answer of about `bytes` bytes.
int rowsForBytes(size_t bytes) {
    // An average over 100 rows, envelope included; rows with longer numbers are longer, so the
    // count only approximates the size.
    const size_t perRow = orderListAnswer(100).size() / 100;
    return static_cast<int>(bytes / perRow);
}

void BM_DecodeOrderList(benchmark::State& state) {
    const std::string text = orderListAnswer(static_cast<int>(state.range(0)));
    size_t mapped = 0;
    for (auto _ : state) {
        auto answer = base::JsonText::parse(text);
        auto status = LoginCustomModel::fromJson(*answer);
        std::vector<std::shared_ptr<OrderModel>> orders;
        // Rows are mapped only when the status decodes and retvalue is not -1; rows that fail to
        // map are dropped, so the rows counter can fall below the asked count.
        if (status && status->L_retvalue != -1) {
            const auto& rows = (*answer)["msg"];
            orders.reserve(rows.size());
            for (const auto& row : rows)
                if (auto order = OrderModel::fromJson(row)) orders.push_back(std::move(order));
        }
        mapped = orders.size();
        benchmark::DoNotOptimize(orders);
    }
    // Lets the library report decoding throughput in bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["rows"] = static_cast<double>(mapped);
    state.counters["answer_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DecodeOrderList)->Arg(20)->Arg(rowsForBytes(1 << 20))->Unit(benchmark::kMicrosecond);

void BM_SignLoginRequest(benchmark::State& state) {
    // Loaded once before timing, so the loop holds only the three request steps.
    base::Bundle::main().load();
    const std::string account = "13800138000";
    for (auto _ : state) {
        const std::string password = SecureHelper::encryptWithContext("123456");
        const std::string key = RequestSigner::userKey(account);
        const std::string sign = RequestSigner::sign({{"account", account}, {"password", password}}, key);
        benchmark::DoNotOptimize(sign);
    }
}
BENCHMARK(BM_SignLoginRequest);

}  // namespace
