#pragma once
#include <filesystem>
#include <string_view>

namespace base {

// Writes through a temporary file, fsync and rename, so a crash never leaves half a file.
class AtomicFile {
public:
    static bool write(const std::filesystem::path& path, std::string_view contents, unsigned mode = 0644);
};

}  // namespace base
