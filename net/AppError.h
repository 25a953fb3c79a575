#pragma once
#include <string>

// The one error shape the request layer reports: a domain, a code and the text shown to
// the merchant. The transport's own error never reaches a screen.
struct AppError {
    std::string domain;
    int code = 0;
    std::string localizedDescription;
    // The 2xx status of an answer that is no JSON object (empty, a page); 0 when none came.
    long answeredStatus = 0;

    static constexpr const char* kDomain = "com.morvela.reachabilityTest";
    static constexpr int kCode = -998;
    static constexpr const char* kOfflineText = "没网还想调戏我";
    static constexpr const char* kTransportText = "程序开了个小差,请稍后再试";

    static AppError offline() { return {kDomain, kCode, kOfflineText}; }
    static AppError transport(long answeredStatus = 0) { return {kDomain, kCode, kTransportText, answeredStatus}; }
};
