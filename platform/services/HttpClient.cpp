/*
 * Runs HTTP GETs, URL-encoded form posts and multipart uploads on one network thread that drives a
 * libcurl multi handle, and hands each result to its completion on the main run loop. The calling
 * thread configures a request into a Transfer and queues it in incoming_ under mutex_, then wakes
 * the network thread to add it. A finished transfer becomes an HttpResponse that deliver posts to
 * the main loop. Delivery, shared with the posted tasks, tracks which ids may still complete and
 * which still count as the main loop's outside work. When the network is off, libcurl is missing
 * or setup fails, start posts the error completion at once.
 */
#include "platform/services/HttpClient.h"

#include "platform/base/Bundle.h"
#include "platform/base/Format.h"
#include "platform/base/Log.h"
#include "platform/base/ResetRegistry.h"
#include "platform/base/RunLoop.h"
#include "platform/services/CurlLibrary.h"
#include "platform/services/Reachability.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace services {

namespace {

// Set once, by the first client's constructor, before any transfer exists (later clients, an
// image loader's own among them, must not write it while a network thread reads it); null
// when libcurl could not be opened (every request then fails with the reason).
const CurlLibrary* curl = nullptr;
// The reason loading failed, written in the same call_once as curl and read only after it.
std::string curlError;
// Set when shared() first makes its client.
std::atomic<HttpClient*> sharedClient{nullptr};

// Reads a number from the bundle's info dictionary. A missing, non-numeric, zero or negative value
// gives the fallback, so HttpConnectTimeout 0 means 10 seconds.
double settingSeconds(const char* key, double fallback) {
    base::Json info = base::Bundle::main().infoDictionary();
    auto it = info.find(key);
    if (it != info.end() && it->is_number()) {
        double value = it->get<double>();
        if (value > 0) return value;
    }
    return fallback;
}

// Rounds up so a timeout cannot shrink: 0.0004 s becomes 1 ms rather than 0, which libcurl would
// read as no timeout.
long millis(double seconds) { return static_cast<long>(std::ceil(seconds * 1000.0)); }

// Maps libcurl result codes to the client's error kinds; every code not listed is Other.
HttpErrorKind kindFor(CURLcode code) {
    switch (code) {
        case CURLE_OK: return HttpErrorKind::None;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return HttpErrorKind::BadURL;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpErrorKind::CannotResolveHost;
        case CURLE_COULDNT_CONNECT: return HttpErrorKind::CannotConnect;
        case CURLE_OPERATION_TIMEDOUT: return HttpErrorKind::TimedOut;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return HttpErrorKind::SecureConnection;
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_SEND_FAIL_REWIND: return HttpErrorKind::ConnectionLost;
        case CURLE_ABORTED_BY_CALLBACK: return HttpErrorKind::Cancelled;
        case CURLE_FILESIZE_EXCEEDED: return HttpErrorKind::TooLarge;
        default: return HttpErrorKind::Other;
    }
}

// Trims spaces, tabs, CR and LF from both ends, so " text/html\r\n" becomes "text/html".
std::string trimmed(std::string_view s) {
    const char* blanks = " \t\r\n";
    size_t begin = s.find_first_not_of(blanks);
    if (begin == std::string_view::npos) return "";
    size_t end = s.find_last_not_of(blanks);
    return std::string(s.substr(begin, end - begin + 1));
}

}  // namespace

// What the caller asked for. It lives only until start returns, so prepare passes everything to
// libcurl or copies it into the Transfer.
struct HttpClient::Request {
    enum class Kind { Get, Form, Multipart } kind = Kind::Get;
    std::string url;
    FormFields fields;
    HttpFilePart file;
    HttpOptions options;
};

// One libcurl easy handle and what it collects; used by exactly one thread at a time.
struct HttpClient::Transfer {
    // Taken from the client's id counter; it keys running, cancel and delivery.
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    HttpResponse response;
    Completion completion;
    // The cap from options.maxBodyBytes, checked in collect and also given to libcurl as the
    // announced-size limit.
    size_t maxBody = 0;
    bool asBytes = false;
    // Set by collect when the cap is passed; finish then reports TooLarge instead of libcurl's
    // write error.
    bool tooLarge = false;
    // A form's body or an upload's file, handed to libcurl once: it has no seek callback, so
    // libcurl cannot rewind it to send the request again after a reused connection dies.
    std::string sendOnce;
    // How much of sendOnce onSend has already handed to libcurl.
    size_t sentBytes = 0;
    // libcurl writes its detailed message here through CURLOPT_ERRORBUFFER; an empty first byte
    // means there is no message.
    char errorText[CURL_ERROR_SIZE] = {0};

    // By then the handle is out of the multi handle: the network thread removes it first, and the
    // early-failure paths in start never add it.
    ~Transfer() {
        if (easy) curl->easy_cleanup(easy);
        if (mime) curl->mime_free(mime);  // after the easy handle that used it
        if (headers) curl->slist_free_all(headers);
    }

    // libcurl's write callback. The bytes go to bytes or to body according to asBytes, and any
    // return other than size*count ends the transfer.
    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        return transfer->asBytes ? transfer->collect(transfer->response.bytes, data, size * count)
                                 : transfer->collect(transfer->response.body, data, size * count);
    }

    template <typename Body>
    size_t collect(Body& body, const char* data, size_t bytes) {
        // Example with maxBody 1000: if 900 bytes are kept and 200 more arrive, 1100 > 1000, so
        // the whole chunk is refused and the transfer stops.
        if (body.size() + bytes > maxBody) {
            tooLarge = true;
            return 0;  // aborts the transfer
        }
        if (body.empty()) {
            // Room for the announced length at once, rather than doubling up to it.
            curl_off_t announced = -1;
            curl->easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
            if (announced > 0 && static_cast<std::uint64_t>(announced) <= maxBody)
                body.reserve(static_cast<size_t>(announced));
        }
        body.insert(body.end(), data, data + bytes);
        return bytes;
    }

    // libcurl's read callback for both the form body and the upload part: it copies the next slice
    // of sendOnce, and a return of 0 ends the body. With a 16 384-byte buffer, 40 000 bytes go out
    // as 16 384, 16 384, 7 232, then 0.
    static size_t onSend(char* buffer, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        size_t bytes = std::min(size * count, transfer->sendOnce.size() - transfer->sentBytes);
        std::copy_n(transfer->sendOnce.data() + transfer->sentBytes, bytes, buffer);
        transfer->sentBytes += bytes;
        return bytes;
    }

    // Header lines arrive one per call with their line ending; a line with no colon, such as the
    // blank end line, is ignored.
    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        size_t bytes = size * count;
        std::string_view line(data, bytes);
        if (line.rfind("HTTP/", 0) == 0) {
            // A new response (after a redirect or a 100 Continue) replaces the previous headers.
            transfer->response.headers.clear();
        } else if (size_t colon = line.find(':'); colon != std::string_view::npos) {
            transfer->response.headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
        }
        return bytes;
    }

    // Configures the easy handle; answers false (with response.error set) when it cannot.
    bool prepare(const Request& request) {
        // Every option below is set on this handle; the header list and mime are owned by the
        // Transfer and freed in its destructor.
        easy = curl->easy_init();
        if (!easy) {
            response.error = {HttpErrorKind::Other, "could not create a transfer"};
            return false;
        }
        const HttpOptions& options = request.options;
        maxBody = options.maxBodyBytes;
        asBytes = options.bodyAsBytes;
        // A zero or negative timeout in the options falls back to the bundle setting, which
        // defaults to 10 s for connecting and 30 s in total.
        double connectTimeout = options.connectTimeout > 0 ? options.connectTimeout
                                                           : settingSeconds("HttpConnectTimeout", 10);
        double timeout = options.timeout > 0 ? options.timeout : settingSeconds("HttpRequestTimeout", 30);

        curl->easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // Keeps libcurl from using signals for its timeouts, since it runs off the main thread.
        curl->easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl->easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
        // Only http and https are allowed, both for the first URL and for redirects, so another
        // scheme fails with UNSUPPORTED_PROTOCOL, which kindFor reports as BadURL.
        curl->easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl->easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        // A 307/308 would send a form's fields (a password, a token) on to wherever it points.
        bool follows = request.kind == Request::Kind::Get && options.maxRedirects > 0;
        curl->easy_setopt(easy, CURLOPT_FOLLOWLOCATION, follows ? 1L : 0L);
        if (follows) curl->easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
        curl->easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, millis(connectTimeout));
        curl->easy_setopt(easy, CURLOPT_TIMEOUT_MS, millis(timeout));
        // Checks both the certificate chain and that the certificate names the host.
        curl->easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl->easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        std::string caFile = base::Bundle::main().stringForKey("HttpCAFile");
        // CAINFO replaces the default bundle file; the system's CA folder stays in use.
        if (!caFile.empty()) curl->easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
        // Loopback addresses bypass any configured proxy.
        curl->easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
        // The empty string makes libcurl offer every encoding it supports and decode the body, so
        // the cap applies to decoded bytes.
        curl->easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        // An announced length over the limit ends the transfer before any of the body arrives.
        curl->easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));
        curl->easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
        // The Transfer is passed as the callbacks' `self`. It does not move while libcurl uses it,
        // because it is only ever moved as a unique_ptr.
        curl->easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl->easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
        curl->easy_setopt(easy, CURLOPT_HEADERDATA, this);

        std::string version = base::Bundle::main().stringForKey("CFBundleShortVersionString");
        std::string agent = "MorvelaMerchant/" + (version.empty() ? std::string("1.0") : version);
        curl->easy_setopt(easy, CURLOPT_USERAGENT, agent.c_str());

        headers = curl->slist_append(headers, "Expect:");  // no 100-continue round trip
        for (const auto& [name, value] : options.headers) {
            // Each caller header is sent as "name: value".
            headers = curl->slist_append(headers, (name + ": " + value).c_str());
        }

        switch (request.kind) {
            case Request::Kind::Get:
                curl->easy_setopt(easy, CURLOPT_HTTPGET, 1L);
                break;
            case Request::Kind::Form: {
                // The body is built once from the sorted fields and read through onSend.
                // POSTFIELDSIZE gives libcurl the length up front, so it does not fall back to
                // chunked sending.
                sendOnce = formBody(request.fields);
                headers = curl->slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
                curl->easy_setopt(easy, CURLOPT_POST, 1L);
                curl->easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sendOnce.size()));
                curl->easy_setopt(easy, CURLOPT_READFUNCTION, &Transfer::onSend);
                curl->easy_setopt(easy, CURLOPT_READDATA, this);
                break;
            }
            case Request::Kind::Multipart: {
                mime = curl->mime_init(easy);
                // Plain fields go first in name order, then the file part, whose size is known up
                // front and whose bytes come through onSend.
                for (const auto& [name, value] : sortedFields(request.fields)) {
                    curl_mimepart* part = curl->mime_addpart(mime);
                    curl->mime_name(part, name.c_str());
                    curl->mime_data(part, value.data(), value.size());
                }
                curl_mimepart* part = curl->mime_addpart(mime);
                curl->mime_name(part, request.file.fieldName.c_str());
                sendOnce = request.file.data;
                curl->mime_data_cb(part, static_cast<curl_off_t>(sendOnce.size()), &Transfer::onSend, nullptr, nullptr,
                                   this);
                curl->mime_filename(part, request.file.fileName.c_str());
                if (!request.file.contentType.empty()) curl->mime_type(part, request.file.contentType.c_str());
                curl->easy_setopt(easy, CURLOPT_MIMEPOST, mime);
                break;
            }
        }
        curl->easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        // Lets the network thread find this Transfer from a finished easy handle.
        curl->easy_setopt(easy, CURLOPT_PRIVATE, this);
        return true;
    }

    // Turns the result into the response; response.url becomes the final URL after redirects.
    void finish(CURLcode code) {
        long status = 0;
        curl->easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        char* effective = nullptr;
        curl->easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective);
        if (effective) response.url = effective;
        response.status = status;
        // Tested first because collect's refusal surfaces as a write error. The body memory is
        // released with swap rather than just cleared, and the status is kept.
        if (tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            response.error = {HttpErrorKind::TooLarge, base::stringWithFormat("the answer is larger than %lu bytes",
                                                                              static_cast<unsigned long>(maxBody))};
            std::string().swap(response.body);
            std::vector<uint8_t>().swap(response.bytes);
        } else if (code != CURLE_OK) {
            // A transport failure reports status 0 even if part of a response came in.
            response.status = 0;
            response.error = {kindFor(code), errorText[0] ? std::string(errorText) : curl->easy_strerror(code)};
        } else if (status < 200 || status > 299) {
            // A completed transfer outside 200–299 keeps its body. With jsonAnswer's zero
            // redirects, a 302 ends here as BadStatus 302.
            response.error = {HttpErrorKind::BadStatus, base::stringWithFormat("the server answered %ld", status)};
        }
    }
};

// What the main-thread completions share with the client; outlives it when tasks are pending.
struct HttpClient::Delivery {
    // Guards both sets, and is reached from the client, the network thread, posted tasks and
    // Tickets.
    std::mutex mutex;
    std::unordered_set<RequestId> live;          // not yet completed or cancelled
    std::unordered_set<RequestId> awaitingPost;  // counted as the main loop's outside work

    // The main loop stops waiting for a request once its completion is posted or it is cancelled.
    void endExternalWork(RequestId id) {
        // The erase makes this run once per id, so cancel after deliver, or the destructor after
        // either, does not end the work twice. The run loop is called outside the lock.
        bool erased;
        {
            std::lock_guard lock(mutex);
            erased = awaitingPost.erase(id) > 0;
        }
        if (erased) base::RunLoop::main().endExternalWork();
    }
};

namespace {

// Leaves the in-flight count when the posted completion is gone: after it ran, or when the
// loop dropped it unrun (RunLoop::reset), so the count cannot stick above zero.
struct Ticket {
    // owner keeps the Delivery alive, so mutex and live stay valid even after the client is gone.
    Ticket(std::shared_ptr<void> owner, std::mutex* mutex, std::unordered_set<std::uint64_t>* live, std::uint64_t id)
        : owner(std::move(owner)), mutex(mutex), live(live), id(id) {}
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    std::shared_ptr<void> owner;
    std::mutex* mutex;
    std::unordered_set<std::uint64_t>* live;
    std::uint64_t id;
    ~Ticket() {
        std::lock_guard lock(*mutex);
        live->erase(id);
    }
};

}  // namespace

// No redirects, so any 3xx ends as BadStatus.
HttpOptions HttpOptions::jsonAnswer() {
    HttpOptions options;
    options.maxBodyBytes = jsonAnswerBytes;
    options.maxRedirects = 0;
    return options;
}

// The body comes back as raw bytes, with the default redirect limit.
HttpOptions HttpOptions::picture() {
    HttpOptions options;
    options.maxBodyBytes = pictureAnswerBytes;
    options.bodyAsBytes = true;
    return options;
}

// Built on first call. The second static records the address once for sharedIfMade, which gives
// null before this and again after the destructor runs.
HttpClient& HttpClient::shared() {
    static HttpClient client;
    [[maybe_unused]] static const bool noted = (sharedClient = &client, true);
    return client;
}

HttpClient* HttpClient::sharedIfMade() { return sharedClient; }

// All clients share one libcurl table; call_once lets only the first constructor load it.
HttpClient::HttpClient() : delivery_(std::make_shared<Delivery>()) {
    static std::once_flag opened;
    std::call_once(opened, [] { curl = CurlLibrary::load(curlError); });
}

// Order matters. stopping_ is set under mutex_, and the wakeup makes the poll return so the thread
// sees it. The join comes before multi_cleanup, since the thread uses the multi handle. Clearing
// live makes already-posted tasks return early, and the ids never posted end their outside work
// last.
HttpClient::~HttpClient() {
    HttpClient* self = this;
    sharedClient.compare_exchange_strong(self, nullptr);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (multi_) curl->multi_wakeup(static_cast<CURLM*>(multi_));
    if (thread_.joinable()) thread_.join();
    if (multi_) curl->multi_cleanup(static_cast<CURLM*>(multi_));
    std::vector<RequestId> waiting;
    {
        std::lock_guard lock(delivery_->mutex);
        delivery_->live.clear();  // completions still queued on the main loop are dropped
        waiting.assign(delivery_->awaitingPost.begin(), delivery_->awaitingPost.end());
    }
    for (RequestId id : waiting) delivery_->endExternalWork(id);
}

HttpClient::RequestId HttpClient::postForm(const std::string& url, const FormFields& fields, Completion completion,
                                           const HttpOptions& options) {
    auto request = std::make_unique<Request>();
    request->kind = Request::Kind::Form;
    request->url = url;
    request->fields = fields;
    request->options = options;
    return start(std::move(request), std::move(completion));
}

HttpClient::RequestId HttpClient::postMultipart(const std::string& url, const FormFields& fields,
                                                const HttpFilePart& file, Completion completion,
                                                const HttpOptions& options) {
    auto request = std::make_unique<Request>();
    request->kind = Request::Kind::Multipart;
    request->url = url;
    request->fields = fields;
    request->file = file;
    request->options = options;
    return start(std::move(request), std::move(completion));
}

HttpClient::RequestId HttpClient::get(const std::string& url, Completion completion, const HttpOptions& options) {
    auto request = std::make_unique<Request>();
    request->url = url;
    request->options = options;
    return start(std::move(request), std::move(completion));
}

// Each id is made live and counted as outside work before anything can fail, so every path reaches
// deliver or cancel, which ends that count.
HttpClient::RequestId HttpClient::start(std::unique_ptr<Request> request, Completion completion) {
    RequestId id = nextId_++;
    base::RunLoop::main().beginExternalWork();
    {
        std::lock_guard lock(delivery_->mutex);
        delivery_->live.insert(id);
        delivery_->awaitingPost.insert(id);
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->completion = std::move(completion);
    transfer->response.url = request->url;
    // The network switch is checked before libcurl, so "the network is off" wins when both apply.
    if (!Reachability::isNetworkEnabled()) {
        transfer->response.error = {HttpErrorKind::NotConnected, "the network is off"};
        deliver(id, std::move(transfer->completion), std::move(transfer->response));
        return id;
    }
    if (!curl) {
        transfer->response.error = {HttpErrorKind::Other, "no HTTP stack: " + curlError};
        deliver(id, std::move(transfer->completion), std::move(transfer->response));
        return id;
    }
    if (!transfer->prepare(*request)) {
        deliver(id, std::move(transfer->completion), std::move(transfer->response));
        return id;
    }
    {
        // ensureThread runs under mutex_, so the thread and multi_ are made only once. The wakeup
        // makes the poll return and take incoming_.
        std::lock_guard lock(mutex_);
        ensureThread();
        incoming_.push_back(std::move(transfer));
    }
    curl->multi_wakeup(static_cast<CURLM*>(multi_));
    return id;
}

// Called from the starting thread for early errors and from the network thread for finished
// transfers. The completion runs later on the main loop.
void HttpClient::deliver(RequestId id, Completion completion, HttpResponse response) {
    std::shared_ptr<Delivery> delivery = delivery_;
    auto ticket = std::make_shared<Ticket>(delivery, &delivery->mutex, &delivery->live, id);
    auto shared = std::make_shared<HttpResponse>(std::move(response));
    // The task alone holds the ticket: the count drops as soon as the completion has run.
    base::RunLoop::main().post([delivery, ticket = std::move(ticket), id, completion = std::move(completion), shared] {
        {
            std::lock_guard lock(delivery->mutex);
            // An id no longer live was cancelled or belongs to a destroyed client, so the
            // completion is skipped.
            if (!delivery->live.count(id)) return;  // cancelled
        }
        // Exceptions from a completion are logged and stop here.
        try {
            if (completion) completion(*shared);
        } catch (const std::exception& e) {
            base::Log::write(std::string("HTTP completion failed: ") + e.what());
        } catch (...) {
            base::Log::write("HTTP completion failed");
        }
    });
    // Ended after the post, so the loop already holds the task when it stops counting the request.
    delivery->endExternalWork(id);
}

// Only the first cancel of a live id does anything. Its outside work ends at once, an
// already-posted completion will not run, and the id goes to the network thread, which ignores it
// if the transfer has already finished.
void HttpClient::cancel(RequestId id) {
    {
        std::lock_guard lock(delivery_->mutex);
        if (!delivery_->live.erase(id)) return;
    }
    delivery_->endExternalWork(id);
    std::lock_guard lock(mutex_);
    if (!thread_.joinable()) return;
    cancelled_.push_back(id);
    curl->multi_wakeup(static_cast<CURLM*>(multi_));
}

// Ids are copied first because cancel takes the same mutex itself.
void HttpClient::cancelAll() {
    std::vector<RequestId> ids;
    {
        std::lock_guard lock(delivery_->mutex);
        ids.assign(delivery_->live.begin(), delivery_->live.end());
    }
    for (RequestId id : ids) cancel(id);
}

// Includes completions already posted but not yet run, since their ids leave live only when the
// posted task is destroyed.
size_t HttpClient::inFlightCount() const {
    std::lock_guard lock(delivery_->mutex);
    return delivery_->live.size();
}

// Called with mutex_ held.
void HttpClient::ensureThread() {
    // multi_ is made together with the thread, and both stay until the destructor.
    if (thread_.joinable()) return;
    multi_ = curl->multi_init();
    thread_ = std::thread([this] { runNetworkThread(); });
}

// Each round takes queued adds and cancels under mutex_, applies them, lets libcurl work, delivers
// finished transfers, and then waits. running owns every transfer in the multi handle.
void HttpClient::runNetworkThread() {
    auto* multi = static_cast<CURLM*>(multi_);
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> running;
    while (true) {
        std::vector<std::unique_ptr<Transfer>> added;
        std::vector<RequestId> dropped;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) break;
            added.swap(incoming_);
            dropped.swap(cancelled_);
        }
        for (auto& transfer : added) {
            curl->multi_add_handle(multi, transfer->easy);
            running.emplace(transfer->id, std::move(transfer));
        }
        // Adds are applied before cancels, so a request cancelled before the thread saw it is
        // added and removed in the same round.
        for (RequestId id : dropped) {
            auto it = running.find(id);
            if (it == running.end()) continue;
            curl->multi_remove_handle(multi, it->second->easy);
            running.erase(it);
        }

        int active = 0;
        curl->multi_perform(multi, &active);
        int queued = 0;
        while (CURLMsg* message = curl->multi_info_read(multi, &queued)) {
            // Only finished transfers are handled; other messages are skipped.
            if (message->msg != CURLMSG_DONE) continue;
            Transfer* transfer = nullptr;
            curl->easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            CURLcode code = message->data.result;
            // The handle leaves the multi handle before finish reads it; getinfo still works on a
            // removed handle.
            curl->multi_remove_handle(multi, message->easy_handle);
            if (!transfer) continue;
            transfer->finish(code);
            auto it = running.find(transfer->id);
            if (it == running.end()) continue;
            std::unique_ptr<Transfer> done = std::move(it->second);
            running.erase(it);
            deliver(done->id, std::move(done->completion), std::move(done->response));
        }
        // Waits up to 1000 ms for socket activity or for a multi_wakeup from start, cancel or the
        // destructor.
        curl->multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // On stop, the remaining transfers leave the multi handle before they are destroyed. Their
    // completions are not posted, and the destructor ends their outside work.
    for (auto& [id, transfer] : running) curl->multi_remove_handle(multi, transfer->easy);
    running.clear();
    std::lock_guard lock(mutex_);
    incoming_.clear();
}

// Keeps only the unreserved characters and writes every other byte as upper-case %XX, so "a b&é"
// becomes "a%20b%26%C3%A9". A space becomes "%20", not "+".
std::string HttpClient::percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

// A stable sort by name keeps equal names in their given order: [("b","1"),("a","2"),("b","3")]
// becomes a=2, b=1, b=3.
FormFields HttpClient::sortedFields(const FormFields& fields) {
    FormFields sorted = fields;
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return sorted;
}

// The example above gives "a=2&b=1&b=3"; no fields gives an empty body.
std::string HttpClient::formBody(const FormFields& fields) {
    std::string body;
    for (const auto& [name, value] : sortedFields(fields)) {
        if (!body.empty()) body += '&';
        body += percentEncode(name);
        body += '=';
        body += percentEncode(value);
    }
    return body;
}

// A non-object gives no fields. String values pass as they are, and other values go through
// base::describe.
FormFields HttpClient::formFields(const base::Json& object) {
    FormFields fields;
    if (!object.is_object()) return fields;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const base::Json& value = it.value();
        fields.emplace_back(it.key(), value.is_string() ? value.get<std::string>() : base::describe(value));
    }
    return fields;
}

}  // namespace services

namespace {

// Cancels the shared client's requests only if it was already made; it never creates one.
[[maybe_unused]] const bool registeredReset =
    base::ResetRegistry::add("services::HttpClient", base::ResetRegistry::Layer::services, [] {
        if (auto* client = services::HttpClient::sharedIfMade()) client->cancelAll();
    });

}  // namespace
