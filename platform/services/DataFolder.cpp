/*
 * Takes the folder that holds the settings store's file, or an empty path when the store reports
 * no file.
 */
#include "platform/services/DataFolder.h"

#include "platform/base/UserDefaults.h"

namespace services {

std::filesystem::path DataFolder::path() {
    auto file = base::UserDefaults::standard().filePath();
    return file.empty() ? std::filesystem::path() : file.parent_path();
}

}  // namespace services
