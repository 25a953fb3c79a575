// Any answer object through the reply check, with no view to show on.
#include "fuzz/FuzzInput.h"
#include "net/CustomError.h"
#include "platform/base/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto json = base::JsonText::parse(fuzzText(data, size));
    if (!json) return 0;
    (void)CustomError::check(*json, nullptr);
    return 0;
}
