/*
 * Runs the demo back end on its own SQLite file in a temporary folder with a random name. start()
 * points five bundle base URLs at it, and the destructor stops it before deleting the folder.
 */
#include "tests/support/LocalDemoBackend.h"

#include "backend/BackendCrypto.h"
#include "platform/base/Bundle.h"

LocalDemoBackend::LocalDemoBackend(const std::string& name)
    : dir_(std::filesystem::temp_directory_path() / (name + "-" + BackendCrypto::randomHex(6))) {}

LocalDemoBackend::~LocalDemoBackend() {
    backend_.stop();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
}

bool LocalDemoBackend::start() {
    std::filesystem::create_directories(dir_);
    if (!backend_.start((dir_ / "backend.sqlite").string(), 0)) return false;
    auto& bundle = base::Bundle::main();
    for (const char* key : {"BackendBaseURL", "BackOfficeBaseURL", "MapCloudBaseURL", "StoreLookupBaseURL",
                            "StorePageBaseURL"})
        bundle.setOverride(key, backend_.baseURL());
    return true;
}
