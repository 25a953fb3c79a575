/*
 * Gives HttpError and HttpResponse their text helpers: a short log label for each error kind, that
 * label joined with the error's text, and a case-insensitive lookup of response headers.
 */
#include "platform/services/HttpResponse.h"

#include <strings.h>

namespace services {

const char* HttpError::kindName(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::None: return "none";
        case HttpErrorKind::NotConnected: return "not connected";
        case HttpErrorKind::BadURL: return "bad URL";
        case HttpErrorKind::CannotResolveHost: return "cannot resolve host";
        case HttpErrorKind::CannotConnect: return "cannot connect";
        case HttpErrorKind::TimedOut: return "timed out";
        case HttpErrorKind::SecureConnection: return "secure connection failed";
        case HttpErrorKind::ConnectionLost: return "connection lost";
        case HttpErrorKind::BadStatus: return "bad status";
        case HttpErrorKind::TooLarge: return "too large";
        case HttpErrorKind::Cancelled: return "cancelled";
        case HttpErrorKind::Other: return "other";
    }
    // Reached only for a value outside the listed kinds, such as a cast integer.
    return "other";
}

std::string HttpError::description() const {
    std::string out = kindName(kind);
    // For example, TimedOut with text "after 30 s" gives "timed out: after 30 s"; an empty text
    // leaves only the label.
    if (!text.empty()) out += ": " + text;
    return out;
}

std::string HttpResponse::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        // Headers are kept in the order received, so for a repeated header the earliest value
        // wins.
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return "";
}

}  // namespace services
