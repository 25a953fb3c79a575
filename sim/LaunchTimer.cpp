/*
 * Forks, execs argv[0] with its stdout on a pipe and its stderr on /dev/null, and times from just
 * before the fork to the first newline read, or to the end of output when no newline comes. The
 * child is reaped before the call returns.
 */
#include "sim/LaunchTimer.h"

#include <chrono>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

double LaunchTimer::toFirstLine(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return -1;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        close(out[0]);
        // execv takes argv[0] as a path and does not search PATH. If it fails, the child exits
        // with 127, the pipe closes empty, and the result is -1.
        execv(args[0], args.data());
        _exit(127);
    }
    // The parent's write end is closed so that read() sees end of file once the child closes its
    // stdout.
    close(out[1]);
    if (pid < 0) {
        close(out[0]);
        return -1;
    }
    char c = 0;
    bool printed = false;
    while (read(out[0], &c, 1) == 1) {
        printed = true;
        if (c == '\n') break;
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    close(out[0]);
    int status = 0;
    // This waits for the child to exit, so a program that keeps running after its first line holds
    // up the call.
    waitpid(pid, &status, 0);
    return printed ? ms : -1;
}
