/*
 * Saves files by writing a temporary and renaming it, and adds helpers to read files, set damaged
 * ones aside and clean up leftovers. write() creates the parent folder and writes each piece to
 * "<path>.tmp-<pid>-<n>". It then fsyncs, closes, renames over the target and fsyncs the folder.
 * On any failure it unlinks the temporary and returns false. removeStale reads the writer's pid
 * back out of that name through temporaryOwner. It deletes temporaries whose process is gone, or
 * that are older than ten minutes.
 */
#include "platform/base/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace base {

namespace {
// A counter shared within the process, so concurrent writes from several threads get distinct
// temporary names.
std::atomic<unsigned> counter{0};
constexpr const char* kTemporaryMark = ".tmp-";

// The writer's process id in "<name>.tmp-<pid>-<n>"; 0 when the name is not a temporary's.
pid_t temporaryOwner(const std::string& name) {
    size_t mark = name.rfind(kTemporaryMark);
    // A mark at position 0 has no target name before it, so the name is not treated as a
    // temporary.
    if (mark == std::string::npos || mark == 0) return 0;
    const char* digits = name.c_str() + mark + std::char_traits<char>::length(kTemporaryMark);
    char* end = nullptr;
    errno = 0;
    long pid = std::strtol(digits, &end, 10);
    // Rejects a missing, overflowing or non-positive pid, and anything but '-' after it. For
    // example, "a.tmp-123-4" gives 123, while "a.tmp-x-4" and "a.tmp-123" give 0.
    if (errno != 0 || end == digits || *end != '-' || pid <= 0) return 0;
    char* rest = nullptr;
    std::strtoul(end + 1, &rest, 10);
    // The counter must be digits that run to the end of the name, so "a.tmp-123-4b" gives 0.
    return rest == end + 1 || *rest != '\0' ? 0 : static_cast<pid_t>(pid);
}

// Signal 0 only checks that the process exists; ESRCH means it does not, while EPERM counts as
// alive.
bool processIsGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            // An interrupted write is retried, and a short write loops on what is left.
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}
}  // namespace

bool AtomicFile::write(const std::filesystem::path& path, std::string_view contents, unsigned mode) {
    return write(path, std::initializer_list<std::string_view>{contents}, mode);
}

bool AtomicFile::write(const std::filesystem::path& path, std::initializer_list<std::string_view> pieces,
                       unsigned mode) {
    if (path.empty() || !path.has_filename()) return false;
    std::filesystem::path dir = path.parent_path();
    std::error_code ec;
    // Errors here are ignored; a missing folder shows up when open() fails.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);

    std::filesystem::path tmp = path;
    tmp += kTemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    // fchmod sets the mode exactly, because open's mode is filtered by the umask and is not
    // applied when the temporary already existed.
    bool ok = ::fchmod(fd, mode) == 0;
    for (std::string_view piece : pieces) ok = ok && writeAll(fd, piece);
    ok = ok && ::fsync(fd) == 0;
    // close runs even after an earlier failure, so the descriptor is always released, and a close
    // error also fails the write.
    ok = (::close(fd) == 0) && ok;
    // rename replaces the target in one step; if anything failed, the target stays as it was and
    // the temporary is removed.
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself must reach the disk too.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failed folder fsync is not reported, because the new file is already in place.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace base

#include <fstream>
#include <sstream>

namespace base {

std::optional<std::string> AtomicFile::read(const std::filesystem::path& path) {
    std::error_code ec;
    // A missing path or a path that is not a regular file gives nullopt, not an empty string.
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(ss).str();
}

std::filesystem::path AtomicFile::moveAside(const std::filesystem::path& path) {
    // Tries .corrupt-1 through .corrupt-999 and takes the first free name; with -1 and -2 present,
    // the file goes to -3.
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path aside = path;
        aside += ".corrupt-" + std::to_string(n);
        std::error_code ec;
        // A failed existence check skips that number rather than risk renaming over a file.
        if (std::filesystem::exists(aside, ec) || ec) continue;
        if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
        // Stops at the first failed rename instead of trying the next number.
        return {};
    }
    return {};
}

int AtomicFile::removeStale(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    // A write takes milliseconds; a temporary this old is left over even if its pid was reused.
    constexpr auto kOld = std::chrono::minutes(10);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return 0;
    const auto now = fs::file_time_type::clock::now();
    int removed = 0;
    // Unreadable subfolders are skipped; any iteration error ends the loop and keeps the count so
    // far.
    fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        pid_t owner = temporaryOwner(it->path().filename().string());
        if (owner == 0) continue;
        auto written = it->last_write_time(ec);
        bool old = !ec && now - written > kOld;
        // This process's own temporaries are removed only by age, since it is alive and may still
        // be writing them.
        if ((owner != ::getpid() && processIsGone(owner)) || old) removed += fs::remove(it->path(), ec) ? 1 : 0;
        // Clears the error from this entry so it does not end the loop's !ec check.
        ec.clear();
    }
    return removed;
}

}  // namespace base
