/*
 * Times the scripted first-start walk as a child process. The script is written into a fresh
 * temporary folder, and the simulator is spawned headless on it with its data folder inside that
 * same folder and all three standard streams on /dev/null. The time is steady-clock wall time from
 * the spawn to the child being reaped. The Folder helper owns the temporary directory and removes
 * it, with everything the run left, when runOnce returns.
 */
#include "sim/WalkBenchmark.h"

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Sixteen lines, one command each. WalkBenchmark::commands states that count, so the two must
// change together.
const char* const WalkBenchmark::script = R"(swipe left
swipe left
swipe left
tap 马上行动
fill 手机号 13800000000
fill 密码 123456
tap 登录
expect 订单管理
tap 更多
expect 退出
tap 退出
tap 确定
expect 登录
fill 密码 123456
tap 登录
expect 订单管理
)";

namespace {

// mkdtemp fills in the XXXXXX in place. On failure the path stays empty, and runOnce reports
// nothing.
struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvela-walk-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

std::optional<double> WalkBenchmark::runOnce(const std::filesystem::path& executable,
                                             const std::vector<std::string>& extraArguments) {
    Folder folder;
    if (folder.path.empty()) return std::nullopt;
    auto scriptFile = folder.path / "walk.txt";
    // The temporary stream is flushed and closed at the end of this statement, before the child
    // starts reading.
    std::ofstream(scriptFile) << script;
    std::vector<std::string> args = {executable.string(), "--headless", "--script", scriptFile.string(),
                                     "--data-dir", (folder.path / "data").string()};
    args.insert(args.end(), extraArguments.begin(), extraArguments.end());
    // The argv pointers point into the strings of args, which must stay alive and unchanged until
    // posix_spawn returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The answers are not the measure: they go nowhere.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so the time includes creating the process and loading the
    // program.
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn takes argv[0] as a path without a PATH search, and the child inherits this
    // process's environment.
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    // A wait interrupted by a signal is retried. Any other error gives up without a time.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A non-zero exit means a command failed or the walk did not finish, so the measured time is
    // thrown away.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return seconds;
}
