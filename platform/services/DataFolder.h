#pragma once
#include <filesystem>

namespace services {

// The app's data folder: where the phone keeps the user settings (the simulator's --data-dir,
// a test's temporary folder). The service stand-ins keep their own files beside them.
class DataFolder {
public:
    // Empty while no settings store is loaded; callers then keep their state in memory only.
    static std::filesystem::path path();
};

}  // namespace services
