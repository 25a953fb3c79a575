#pragma once
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace base {

// Writes through a temporary file, fsync and rename, so a crash never leaves half a file.
class AtomicFile {
public:
    static bool write(const std::filesystem::path& path, std::string_view contents, unsigned mode = 0644);
    // The pieces one after another, without joining them in memory first.
    static bool write(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces,
                      unsigned mode = 0644);
    // The whole file; nothing when it cannot be read.
    static std::optional<std::string> read(const std::filesystem::path& path);
    // Renames a damaged file to "<name>.corrupt-<n>" so a fresh one can take its place;
    // answers the new path (empty when even that failed).
    static std::filesystem::path moveAside(const std::filesystem::path& path);
    // Deletes the temporaries that writers killed mid-write left in `dir` and its subfolders
    // (those of a process that is gone, or older than a write can take); answers how many.
    static int removeStale(const std::filesystem::path& dir);
};

}  // namespace base
