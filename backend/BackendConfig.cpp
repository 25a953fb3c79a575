/*
 * Fills the back end's settings from the app bundle's keys; the other settings keep their
 * defaults, and now stays empty, so the platform clock is used.
 */
#include "backend/BackendConfig.h"

#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"

BackendConfig BackendConfig::fromBundle() {
    auto& bundle = base::Bundle::main();
    BackendConfig config;
    config.signingSalt = bundle.stringForKey("SigningSalt");
    config.profileSigningNumber = bundle.stringForKey("ShopProfileSigningNumber");
    config.cipherKey = bundle.stringForKey("CipherKey");
    config.mapCloudAccessKey = bundle.stringForKey("MapCloudAccessKey");
    config.mapCloudTableId = bundle.stringForKey("MapCloudTableId");
    config.appStoreIdentifier = bundle.stringForKey("AppStoreIdentifier");
    config.storeVersion = bundle.stringForKey("CFBundleShortVersionString");
    return config;
}

double BackendConfig::currentTime() const {
    // An injected clock always wins; without one the platform's wall time is read on every call.
    return now ? now() : base::Clock::shared().wallTime();
}
