/*
 * Sends the app's POST, GET and image-upload requests through the shared HTTP client and hands
 * each answer to the caller's success or failure block. Every request first checks reachability;
 * when offline it fails on the main thread and nothing is sent. A Call keeps the view and both
 * blocks alive until the client's completion runs finish. finish hides the view's overlays and
 * passes on only a parsed JSON object; every other outcome becomes a transport error. The
 * reachability monitor is a single shared pointer, set once by load and read by every request.
 */
#include "net/Tool.h"
#include "net/Session.h"

#include "platform/base/DispatchQueue.h"
#include "platform/base/Log.h"
#include "platform/services/HttpClient.h"
#include "platform/services/Reachability.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressOverlay.h"

#include <atomic>
#include <exception>

namespace {

// compare_exchange installs it only while null, so concurrent first requests all end up with the
// same monitor.
std::atomic<services::Reachability*> monitor{nullptr};

// What one request keeps alive until its answer has been delivered.
struct Call {
    // When null, no loading overlay is shown for this request.
    std::shared_ptr<ui::View> view;
    Tool::Success success;
    Tool::Failure failure;
};

// Without a failure block, the error is dropped silently.
void fail(const std::shared_ptr<Call>& call, const AppError& error) {
    if (call->failure) call->failure(error);
}

// Answers false when the call ended here (offline). Blocks and overlays touch views, so they
// run on the main thread.
bool begin(const std::shared_ptr<Call>& call) {
    if (!Tool::rechabilityChange()) {
        // The offline error is delivered on the main thread, and the request ends before anything
        // is sent.
        base::DispatchQueue::runOnMain([call] { fail(call, AppError::offline()); });
        return false;
    }
    if (call->view) {
        base::DispatchQueue::runOnMain([view = call->view] {
            // Shown without animation. If showOn gives no overlay, no loading text is set.
            auto overlay = ui::ProgressOverlay::showOn(view, false);
            if (!overlay) return;
            overlay->setDetailsText(Tool::kLoadingText);
            overlay->setDimBackground(false);
        });
    }
    return true;
}

void finish(const std::shared_ptr<Call>& call, const services::HttpResponse& response, const char* answerLog) {
    // The overlays are hidden before either block runs, on success and failure alike.
    ui::ProgressOverlay::hideAllFor(call->view, false);
    if (!response.ok()) {
        base::Log::format("error---%@", response.error.description());
        fail(call, AppError::transport());
        return;
    }
    // The back end always answers a JSON object; anything else must not pass for success.
    std::optional<base::Json> answer = base::JsonText::parse(response.body);
    // A body that fails to parse, and valid JSON that is not an object (an array, or true), both
    // fail with the HTTP status attached. For example, an HTML error page with status 502 becomes
    // transport(502).
    if (!answer || !answer->is_object()) {
        base::Log::format("error---%@", base::stringWithFormat("a %ld answer that is not a JSON object (%lu bytes)",
                                                               response.status,
                                                               static_cast<unsigned long>(response.body.size())));
        fail(call, AppError::transport(response.status));
        return;
    }
    // answerLog is logged only for answers that pass, and before the success block runs.
    if (answerLog) base::Log::write(answerLog);
    if (call->success) call->success(*answer);
}

services::HttpClient::Completion completionFor(std::shared_ptr<Call> call, const char* answerLog = nullptr) {
    // The completion owns the Call, which keeps the view and blocks alive until the client
    // answers.
    return [call = std::move(call), answerLog](const services::HttpResponse& response) {
        finish(call, response, answerLog);
    };
}

std::shared_ptr<Call> makeCall(const std::shared_ptr<ui::View>& view, Tool::Success success, Tool::Failure failure) {
    return std::make_shared<Call>(Call{view, std::move(success), std::move(failure)});
}

}  // namespace

void Tool::load() {
    services::Reachability* expected = nullptr;
    // The bundle's "ReachabilityHost" monitor, asked on every request, never started for changes.
    monitor.compare_exchange_strong(expected, &services::Reachability::shared());
}

bool Tool::rechabilityChange() {
    // Loads on first use, so requests work even without an explicit load call.
    if (!monitor.load()) load();
    return monitor.load()->isReachable();
}

void Tool::POST(const std::string& url, const std::shared_ptr<ui::View>& view, const base::Json& parameters,
                Success success, Failure failure) {
    auto call = makeCall(view, std::move(success), std::move(failure));
    if (!begin(call)) return;
    services::HttpClient::shared().postForm(url, services::HttpClient::formFields(parameters), completionFor(call),
                                            services::HttpOptions::jsonAnswer());
}

void Tool::GET(const std::string& url, const std::shared_ptr<ui::View>& view, const base::Json& parameters,
               Success success, Failure failure) {
    auto call = makeCall(view, std::move(success), std::move(failure));
    if (!begin(call)) return;
    std::string address = url;
    std::string query = services::HttpClient::formBody(services::HttpClient::formFields(parameters));
    // Joins with '?' or '&' depending on whether the URL already has a query. "a?x=1" plus "y=2"
    // becomes "a?x=1&y=2", and an empty query leaves the URL unchanged.
    if (!query.empty()) address += (address.find('?') == std::string::npos ? "?" : "&") + query;
    services::HttpClient::shared().get(address, completionFor(call), services::HttpOptions::jsonAnswer());
}

void Tool::uploadImageWithImage(const std::shared_ptr<ui::Image>& image, const std::string& url,
                                const std::shared_ptr<ui::View>& view, Success success, Failure failure) {
    auto call = makeCall(view, std::move(success), std::move(failure));
    if (!begin(call)) return;

    // The shop id names the uploaded file, falling back to "0" when none is stored; shop 42
    // uploads "42.png".
    std::string shopId = Session::shopId.text("0");
    std::string token = Session::token.value();
    std::string qrcode = Session::qrcode.value();
    // JPEG at quality 0.5. A null image gives no bytes and takes the failure path below.
    std::vector<uint8_t> jpeg = image ? image->jpegData(0.5) : std::vector<uint8_t>{};

    base::Json fields = {{"token", token}, {"shopcode", qrcode}};
    base::Log::format("httpDic---%@", fields);
    // begin may already have shown the loading overlay, so it is hidden before the transport error
    // is delivered, both on the main thread.
    if (jpeg.empty()) {
        base::DispatchQueue::runOnMain([call] {
            base::Log::format("error---%@", "the image has no JPEG form");
            ui::ProgressOverlay::hideAllFor(call->view, false);
            fail(call, AppError::transport());
        });
        return;
    }
    services::HttpFilePart file{"file", shopId + ".png", "image/jpeg", std::string(jpeg.begin(), jpeg.end())};
    base::Log::write("上传图片 文件流");
    // "成功" is passed as the text logged for a successful answer.
    services::HttpClient::shared().postMultipart(url, services::HttpClient::formFields(fields), file,
                                                 completionFor(call, "成功"), services::HttpOptions::jsonAnswer());
}
