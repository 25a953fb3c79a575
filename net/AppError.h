#pragma once
#include <string>

// The one error shape the request layer reports: a domain, a code and the text shown to
// the merchant. The transport's own error never reaches a screen.
struct AppError {
    std::string domain;
    int code = 0;
    std::string localizedDescription;

    static constexpr const char* kDomain = "com.morvela.reachabilityTest";
    static constexpr int kCode = -998;
    static constexpr const char* kOfflineText = "没网还想调戏我";
    static constexpr const char* kTransportText = "程序开了个小差,请稍后再试";

    static AppError offline() { return {kDomain, kCode, kOfflineText}; }
    static AppError transport() { return {kDomain, kCode, kTransportText}; }
};
