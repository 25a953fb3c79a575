#pragma once
#include "platform/base/Json.h"
#include "platform/services/HttpResponse.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace services {

// Form fields as the caller built them; the wire order is by name (see formBody).
using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpFilePart {
    std::string fieldName;
    std::string fileName;
    std::string contentType;
    std::string data;
};

struct HttpOptions {
    // Any JSON answer of the back ends: their objects are a few KiB.
    static constexpr size_t jsonAnswerBytes = 4 * 1024 * 1024;
    // Any picture the app shows: the back end takes uploads of at most 8 MB.
    static constexpr size_t pictureAnswerBytes = 8 * 1024 * 1024;

    double connectTimeout = 0;  // seconds; 0 takes the bundle's "HttpConnectTimeout" (10)
    double timeout = 0;         // whole request; 0 takes the bundle's "HttpRequestTimeout" (30)
    HttpHeaders headers;        // extra request headers
    // An answer that announces more (Content-Length) fails at once, one that sends more fails
    // as it passes it: TooLarge, without the body. See jsonAnswer() and picture().
    size_t maxBodyBytes = 64 * 1024 * 1024;
    // The body in response.bytes instead of response.body.
    bool bodyAsBytes = false;
    // Redirects a GET follows (http and https only); 0 makes a 3xx a BadStatus failure.
    // Form posts and uploads never follow one: their fields must not reach another server.
    int maxRedirects = 3;

    // A request to the back end: a JSON answer, and no redirect (it may carry a token).
    static HttpOptions jsonAnswer();
    // A picture: at most pictureAnswerBytes, as bytes for the decoder.
    static HttpOptions picture();
};

// The phone's HTTP stack on libcurl. Asynchronous requests run on one network thread (started
// on first use, stopped when the client is destroyed); their completions run on the main run
// loop. TLS peers and host names are always verified; the bundle's "HttpCAFile" adds a CA.
// No cookies, no retries; only a GET follows redirects, between http and https, and at most
// options.maxRedirects of them. Connections are kept alive and reused. A GET whose reused
// connection dies before any answer is sent again on a new one; a form post or an upload never
// is (the server may have acted on it): it fails with ConnectionLost.
//
// Cancelling: a cancelled request never calls its completion, even when its answer had
// already arrived, and it leaves inFlightCount() at once.
// With the phone's network switch off (Reachability) every request fails with NotConnected,
// still through its completion on the main loop, and nothing goes out.
// While a request runs it counts as the main loop's outside work, so a manual-clock test
// loop waits for its answer before moving time on.
class HttpClient {
public:
    using RequestId = std::uint64_t;
    // The answer is the completion's own: it may move the body out.
    using Completion = std::function<void(HttpResponse&)>;

    static HttpClient& shared();
    // The shared client once something has asked for it, else nothing: making it opens libcurl,
    // which a process that sends nothing need not do even to cancel.
    static HttpClient* sharedIfMade();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // application/x-www-form-urlencoded body from formBody(fields).
    RequestId postForm(const std::string& url, const FormFields& fields, Completion completion,
                       const HttpOptions& options = {});
    // multipart/form-data: the text fields in formBody's order, then the file part.
    RequestId postMultipart(const std::string& url, const FormFields& fields, const HttpFilePart& file,
                            Completion completion, const HttpOptions& options = {});
    // Raw bytes in response.body, or in response.bytes with bodyAsBytes (pictures: a loader cancels
    // the id when its view is reused).
    RequestId get(const std::string& url, Completion completion, const HttpOptions& options = {});

    void cancel(RequestId id);
    void cancelAll();
    // Requests started and not yet completed or cancelled. A request
    // counts until its completion has returned.
    size_t inFlightCount() const;

    // RFC 3986: unreserved characters kept, every other byte as upper-case %XX.
    static std::string percentEncode(std::string_view text);
    // name=value pairs, percent-encoded, ascending by name (stable for repeated names), "&"-joined.
    static std::string formBody(const FormFields& fields);
    static FormFields sortedFields(const FormFields& fields);
    // A dictionary's members as form fields: strings as they are, other values as their text.
    static FormFields formFields(const base::Json& object);

private:
    struct Request;
    struct Transfer;
    struct Delivery;
    RequestId start(std::unique_ptr<Request> request, Completion completion);
    void deliver(RequestId id, Completion completion, HttpResponse response);
    void ensureThread();
    void runNetworkThread();

    std::shared_ptr<Delivery> delivery_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    std::vector<RequestId> cancelled_;
    std::thread thread_;
    void* multi_ = nullptr;
    bool stopping_ = false;
    std::atomic<RequestId> nextId_{1};
};

}  // namespace services
