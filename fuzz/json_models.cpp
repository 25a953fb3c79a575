// JSON text from the network into the app's answer models.
#include "fuzz/FuzzInput.h"
#include "net/ErrorModel.h"
#include "net/LoginCustomModel.h"
#include "net/OrderModel.h"
#include "platform/base/Format.h"
#include "platform/base/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Text that is not valid JSON stops here, since no model can read it.
    auto json = base::JsonText::parse(fuzzText(data, size));
    if (!json) return 0;
    (void)LoginCustomModel::fromJson(*json);
    (void)ErrorModel::fromJson(*json);
    (void)OrderModel::fromJson(*json);
    // When the top level is an object whose "msg" is an array, each row is also read as an order
    // on its own.
    if (json->is_object())
        if (auto msg = json->find("msg"); msg != json->end() && msg->is_array())
            for (const auto& row : *msg) (void)OrderModel::fromJson(row);
    (void)base::describe(*json);
    // Always 0, whatever the models made of the input.
    return 0;
}
