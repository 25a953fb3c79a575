// A request body as the demo back end reads it: form fields, numbers, and the sign over them.
#include "backend/BackendCrypto.h"
#include "backend/RequestForm.h"
#include "fuzz/FuzzInput.h"

#include <httplib.h>

#include <map>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    httplib::Request req;
    req.method = "POST";
    req.body = fuzzText(data, size);
    httplib::detail::parse_query_text(req.body, req.params);
    RequestForm form(req);
    std::map<std::string, std::string> fields;
    for (const auto& [name, value] : req.params) {
        fields[name] = form.field(name);
        (void)form.integer(name);
        (void)form.number(name);
    }
    std::string key = BackendCrypto::perUserKey(form.field("phone"), "salt");
    (void)BackendCrypto::sign(fields, key);
    return 0;
}
