#pragma once
#include <curl/curl.h>

#include <string>

// The libcurl functions the HTTP client calls.
#define MORVELA_CURL_FUNCTIONS(X)                                                                                  \
    X(global_init) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror) X(slist_append)       \
    X(slist_free_all) X(mime_init) X(mime_free) X(mime_addpart) X(mime_name) X(mime_data) X(mime_data_cb) X(mime_filename)            \
    X(mime_type) X(multi_init) X(multi_cleanup) X(multi_wakeup) X(multi_add_handle) X(multi_remove_handle)            \
    X(multi_perform) X(multi_info_read) X(multi_poll)

namespace services {

// libcurl, opened when the HTTP client first starts rather than with the program: linked in,
// it and the twenty-odd libraries it needs (TLS, LDAP, SSH, IDN) were mapped and relocated
// before anything else ran, the first frame included, though the first request goes out
// after it. The members are curl's functions without their "curl_".
class CurlLibrary {
public:
    // The library with every function resolved, loaded once (any thread); nullptr with
    // `error` when it cannot be opened or lacks one of them.
    static const CurlLibrary* load(std::string& error);

#define MORVELA_CURL_MEMBER(name) decltype(&::curl_##name) name = nullptr;
    MORVELA_CURL_FUNCTIONS(MORVELA_CURL_MEMBER)
#undef MORVELA_CURL_MEMBER

    static constexpr const char* fileName = "libcurl.so.4";
};

}  // namespace services
