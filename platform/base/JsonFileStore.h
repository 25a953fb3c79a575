#pragma once
#include "platform/base/Json.h"

#include <filesystem>
#include <string>

namespace base {

// One JSON object kept in a file of the data folder: read at start, rewritten atomically.
class JsonFileStore {
public:
    // The file's object; an empty one when the file is missing, or when it is damaged or
    // unreadable (then it is moved aside for a look and logged under `owner`). A `secret`
    // store's set-aside copy stays readable by its owner only.
    static Json load(const std::filesystem::path& file, const std::string& owner, bool secret);
    // Atomic write with the given mode; false on an I/O error (logged under `owner`).
    static bool save(const std::filesystem::path& file, const Json& values, unsigned mode, const std::string& owner);
};

}  // namespace base
