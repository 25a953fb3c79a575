/*
 * Writes a plain-text crash report to a folder when the process dies of a fatal signal or an
 * uncaught exception. install copies the folder and details into fixed static buffers, sets up an
 * alternate signal stack and swaps in its own signal actions and terminate handler, keeping the
 * previous ones for uninstall. The handlers then build the report in a stack Buffer with raw open
 * and write calls. At most one report is written per install, after which the process dies by the
 * signal's default action or abort.
 */
#include "platform/services/CrashReporter.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace services {

namespace {

// The signals caught; the same index links each one to its saved action in previousActions.
constexpr int fatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE};
constexpr int signalCount = sizeof fatalSignals / sizeof fatalSignals[0];

// Everything the handlers read is prepared before a crash, in fixed buffers.
char folderPath[1024];
char detailsText[1024];
struct sigaction previousActions[signalCount];
std::terminate_handler previousTerminate = nullptr;
bool installed = false;
// Set on the first report, so a second crash path, such as abort after an uncaught exception
// raising SIGABRT, writes nothing more.
volatile sig_atomic_t reportWritten = 0;
// Handlers run on this stack (SA_ONSTACK), so a SIGSEGV from a stack overflow still has room to
// run.
alignas(16) char alternateStack[64 * 1024];
stack_t previousStack;

// --- async-signal-safe text building

struct Buffer {
    char data[4096];
    size_t size = 0;
    // Stops one byte short of the end, leaving room for the terminator openReport writes at
    // data[size]; longer text is cut silently.
    void add(const char* s) {
        while (*s && size < sizeof data - 1) data[size++] = *s++;
    }
    void add(const char* s, size_t n) {
        for (size_t i = 0; i < n && size < sizeof data - 1; i++) data[size++] = s[i];
    }
    // Digits come out in reverse, are zero-padded to width, then added back to front: addNumber(7,
    // 2) fills '7','0' and adds "07"; base 16 gives lower-case hex.
    void addNumber(unsigned long long v, int width = 0, unsigned base = 10) {
        char digits[32];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[v % base];
            v /= base;
        } while (v && n < 32);
        while (n < width && n < 32) digits[n++] = '0';
        while (n) add(&digits[--n], 1);
    }
};

void writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        // Retries when a signal interrupts the write; any other error or a zero write gives up,
        // leaving the report short.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<size_t>(n);
    }
}

struct CivilTime {
    long long year;
    unsigned month, day, hour, minute, second;
};

// Days since 1970 to a calendar date (H. Hinnant's algorithm): gmtime is not signal-safe.
CivilTime civil(long long seconds) {
    // Floor division, so a time before 1970 lands on the previous day: seconds = -1 gives days =
    // -1 and rest = 86399, which is 23:59:59.
    long long days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    long long rest = seconds - days * 86400;
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(days - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    long long y = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    unsigned d = doy - (153 * mp + 2) / 5 + 1;
    unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // The year is counted from March: seconds = 0 traces to doe 135080, yoe 369, y 1969, doy 306
    // and mp 10, so m = 1, d = 1 and the returned year is y + 1.
    return {y + (m <= 2), m, d, static_cast<unsigned>(rest / 3600), static_cast<unsigned>(rest % 3600 / 60),
            static_cast<unsigned>(rest % 60)};
}

const char* signalName(int sig) {
    switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    default: return "signal";
    }
}

int openReport(const CivilTime& t) {
    // O_EXCL never overwrites an earlier report: an existing name is retried with a -1, -2 …
    // suffix, up to ten tries, and any other open error is returned at once.
    for (int attempt = 0; attempt < 10; attempt++) {
        Buffer path;
        path.add(folderPath);
        path.add("/crash-");
        path.addNumber(static_cast<unsigned long long>(t.year), 4);
        path.addNumber(t.month, 2);
        path.addNumber(t.day, 2);
        path.add("-");
        path.addNumber(t.hour, 2);
        path.addNumber(t.minute, 2);
        path.addNumber(t.second, 2);
        if (attempt > 0) {
            path.add("-");
            path.addNumber(static_cast<unsigned long long>(attempt));
        }
        path.add(".txt");
        path.data[path.size] = '\0';
        int fd = ::open(path.data, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// reason: the signal's name or "uncaught exception"; detail: the exception's text (may be null).
void writeReport(int sig, const char* reason, const char* detail, const void* address) {
    // Checked and set before any output, so abort after onTerminate, coming back through SIGABRT,
    // writes no second report.
    if (reportWritten) return;
    reportWritten = 1;
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    CivilTime t = civil(now.tv_sec);
    ::mkdir(folderPath, 0755);
    int fd = openReport(t);
    if (fd < 0) return;

    Buffer b;
    b.add("Crash report\ntime: ");
    b.addNumber(static_cast<unsigned long long>(t.year), 4);
    b.add("-");
    b.addNumber(t.month, 2);
    b.add("-");
    b.addNumber(t.day, 2);
    b.add(" ");
    b.addNumber(t.hour, 2);
    b.add(":");
    b.addNumber(t.minute, 2);
    b.add(":");
    b.addNumber(t.second, 2);
    b.add(" UTC\nreason: ");
    b.add(reason);
    if (sig) {
        b.add(" (");
        b.addNumber(static_cast<unsigned long long>(sig));
        b.add(")");
    }
    if (detail) {
        b.add(": ");
        b.add(detail);
    }
    if (address) {
        b.add("\nfault address: 0x");
        b.addNumber(reinterpret_cast<unsigned long long>(address), 0, 16);
    }
    b.add("\npid: ");
    b.addNumber(static_cast<unsigned long long>(::getpid()));
    b.add("\n");
    b.add(detailsText);
    b.add("backtrace:\n");
    // The header goes out in one write; the backtrace that follows is written straight to the file
    // by backtrace_symbols_fd.
    writeAll(fd, b.data, b.size);

    void* frames[64];
    int n = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, n, fd);
    ::fsync(fd);
    ::close(fd);
}

void onSignal(int sig, siginfo_t* info, void*) {
    int saved = errno;
    // Only these signals report a faulting address in si_addr; SIGABRT gets none.
    bool fault = sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE;
    writeReport(sig, signalName(sig), nullptr, fault && info ? info->si_addr : nullptr);
    errno = saved;
    // Die the way the signal meant: default action, raised again.
    struct sigaction dfl {};
    // The signal stays blocked while this handler runs, so the raise below is delivered with the
    // default action once the handler returns.
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

void onTerminate() {
    // Not a signal context: the exception's text may be read normally.
    const char* what = nullptr;
    std::string text;
    // With no current exception (terminate called directly), what stays null and the report has no
    // detail.
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            text = e.what();
            what = text.c_str();
        } catch (...) {
            what = "(not a std::exception)";
        }
    }
    writeReport(0, "uncaught exception", what, nullptr);
    // abort raises SIGABRT; onSignal finds the report already written and only applies the default
    // action.
    std::abort();
}

bool copyInto(char* buffer, size_t size, const std::string& text) {
    // The text must fit with its terminator: the 1024-byte buffers take at most 1023 characters.
    if (text.size() >= size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

bool CrashReporter::install(const std::filesystem::path& folder, const std::string& details) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Copied now because the handlers cannot build a path from a std::string.
    if (ec || !copyInto(folderPath, sizeof folderPath, folder.string())) return false;
    std::string text = details;
    if (!text.empty() && text.back() != '\n') text += '\n';
    // Details that are too long are dropped whole rather than cut.
    if (!copyInto(detailsText, sizeof detailsText, text)) detailsText[0] = '\0';
    reportWritten = 0;
    // A second install only refreshes the folder, the details and the report flag; the handlers
    // stay as they are.
    if (installed) return true;

    // backtrace() loads its unwinder on first use; do that now, not inside a handler.
    void* frames[4];
    ::backtrace(frames, 4);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, &previousStack);

    struct sigaction action {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < signalCount; i++) ::sigaction(fatalSignals[i], &action, &previousActions[i]);
    previousTerminate = std::set_terminate(onTerminate);
    installed = true;
    return true;
}

void CrashReporter::uninstall() {
    if (!installed) return;
    for (int i = 0; i < signalCount; i++) ::sigaction(fatalSignals[i], &previousActions[i], nullptr);
    std::set_terminate(previousTerminate);
    ::sigaltstack(&previousStack, nullptr);
    installed = false;
}

bool CrashReporter::isInstalled() { return installed; }

}  // namespace services
