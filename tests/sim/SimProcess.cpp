/*
 * Starts a program as a child process with its stdin, stdout and stderr on pipes, writes the given
 * input, gathers both outputs until they close or a time limit passes, and keeps the exit code.
 * run aims this at the simulator binary under MORVELA_BINARY_DIR, and lines splits the gathered
 * stdout for the tests.
 */
#include "tests/sim/SimProcess.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

std::filesystem::path SimProcess::executable() { return std::filesystem::path(MORVELA_BINARY_DIR) / "sim" / "morvela-sim"; }

// getline drops each newline; a final line without one is still kept.
std::vector<std::string> SimProcess::lines() const {
    std::vector<std::string> result;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) result.push_back(line);
    return result;
}

SimProcess SimProcess::run(const std::vector<std::string>& args, const std::string& input, double timeLimitSeconds,
                           const std::vector<std::string>& environment) {
    return runProgram(executable(), args, input, timeLimitSeconds, environment);
}

SimProcess SimProcess::runProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                                  const std::string& input, double timeLimitSeconds,
                                  const std::vector<std::string>& environment) {
    SimProcess result;
    int inPipe[2], outPipe[2], errPipe[2];
    if (pipe(inPipe) != 0 || pipe(outPipe) != 0 || pipe(errPipe) != 0) return result;
    const std::string exe = program.string();
    pid_t pid = fork();
    // In the child, the standard streams are moved onto the pipes and every original descriptor is
    // closed; if the child kept inPipe[1] open, its stdin would never reach end of file.
    if (pid == 0) {
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) close(fd);
        // putenv affects only the child, which execs straight away.
        for (const auto& setting : environment) putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        // Reached only if execv fails; _exit skips the exit handlers the forked copy of the test
        // process would otherwise run.
        _exit(127);
    }
    // The parent closes the child's ends so its reads see end of file once the child exits.
    close(inPipe[0]);
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        for (int fd : {inPipe[1], outPipe[0], errPipe[0]}) close(fd);
        return result;
    }
    // The whole input at once: scripts are small, far below a pipe's buffer.
    signal(SIGPIPE, SIG_IGN);
    // With SIGPIPE ignored, a child that exits without reading makes this write fail instead of
    // killing the test process; the result is ignored on purpose.
    if (!input.empty() && write(inPipe[1], input.data(), input.size()) < 0) {}
    // Closing the write end gives the child end of file after the input.
    close(inPipe[1]);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeLimitSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    bool timedOut = false;
    // Both pipes are drained together so a child filling its stderr pipe cannot block while stdout
    // is being read.
    while (open > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        if (poll(fds, 2, static_cast<int>(left.count())) < 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            // End of file or a read error closes that stream and drops it from the poll set.
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            }
        }
    }
    // On timeout the child is killed, then waitpid reaps it either way.
    if (timedOut) kill(pid, SIGKILL);
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // exitCode is set only on a normal exit in time, so a timeout or a death by signal leaves it
    // at its default.
    if (!timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}
