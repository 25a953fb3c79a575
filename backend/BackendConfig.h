#pragma once
#include <functional>
#include <string>

// What the back end shares with the app (read from the app bundle) and what tests inject.
struct BackendConfig {
    std::string signingSalt;
    // The shop-profile update is signed with this sample number's key, whoever sends it.
    std::string profileSigningNumber;
    std::string cipherKey;
    std::string mapCloudAccessKey;
    std::string mapCloudTableId;
    std::string appStoreIdentifier;
    std::string storeVersion;  // what the store lookup answers; the bundle's version by default
    std::string storeReleaseNotes = "修复已知问题,提升稳定性";
    double smsCodeLifetime = 600;  // seconds
    double tokenIdleLifetime = 30 * 24 * 3600;  // a token unused this long has expired
    // Per connection: the longest wait for a client's next bytes, for room to write to it, and
    // for its next request on a kept-alive connection; then it is closed and its worker freed.
    double readTimeout = 5;
    double writeTimeout = 5;
    double keepAliveTimeout = 2;
    size_t maxWorkers = 128;  // see WorkerPool
    // Every time the back end writes, shows or filters by: "" the machine's local time, else
    // "UTC" or an offset such as "+08:00" (see TimeZone).
    std::string timeZone;
    // Wall-clock seconds; the platform clock unless a test injects its own.
    std::function<double()> now;

    static BackendConfig fromBundle();
    double currentTime() const;
};
