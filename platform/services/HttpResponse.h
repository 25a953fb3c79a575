#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace services {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

enum class HttpErrorKind {
    None,
    NotConnected,       // the phone's network switch is off
    BadURL,             // malformed address or a scheme other than http/https
    CannotResolveHost,
    CannotConnect,
    TimedOut,
    SecureConnection,   // TLS handshake or certificate verification failed
    ConnectionLost,     // the connection broke mid-transfer or the server sent nothing
    BadStatus,          // an answer with a status outside 200-299
    TooLarge,           // the body passed the request's size limit
    Cancelled,          // a transfer aborted from inside; a cancelled request never completes
    Other,
};

struct HttpError {
    HttpErrorKind kind = HttpErrorKind::None;
    std::string text;

    explicit operator bool() const { return kind != HttpErrorKind::None; }
    // "kind: text", for logs.
    std::string description() const;
    static const char* kindName(HttpErrorKind kind);
};

// One answer. A transport failure has status 0; a bad status keeps its headers and body.
struct HttpResponse {
    long status = 0;
    HttpHeaders headers;  // in the order received (the last response of a redirect chain)
    std::string body;     // raw bytes
    std::vector<uint8_t> bytes;  // the body instead, for a request that asked for bytes (a decoder's input)
    std::string url;      // the effective address after redirects
    HttpError error;

    bool ok() const { return error.kind == HttpErrorKind::None; }
    // First header of that name, compared case-insensitively; "" when missing.
    std::string header(const std::string& name) const;
};

}  // namespace services
