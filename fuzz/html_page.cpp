// A downloaded page: parsed, laid out as text, and read by the app's own scripts.
#include "app/WebViewController.h"
#include "fuzz/FuzzInput.h"
#include "platform/services/HtmlDocument.h"
#include "platform/services/ScriptContext.h"
#include "platform/services/WebPageText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto document = services::HtmlDocument::parse(fuzzText(data, size));
    if (!document) return 0;
    (void)services::WebPageText::blocks(*document, 1.0);
    services::ScriptContext scripts(document);
    (void)scripts.evaluate(WebViewController::kShareTextScript);
    (void)scripts.evaluate(WebViewController::kTextSizeScript);
    (void)services::WebPageText::blocks(*document, 3.5);
    return 0;
}
