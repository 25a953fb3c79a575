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
    // Wall-clock seconds; the platform clock unless a test injects its own.
    std::function<double()> now;

    static BackendConfig fromBundle();
    double currentTime() const;
};
