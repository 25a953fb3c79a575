/*
 * Starts the simulator from parsed options. A benchmark run replaces everything else. Otherwise a
 * SimPhone is started with a printer for the app's output lines and the app is launched. The
 * phone's automation then goes either to a headless reader of commands, fed by standard input or a
 * script file, or to a window front end. A first-frame run renders the frontmost window once and
 * reports only whether the launch finished. The process returns 0 on success, 1 on any failure, or
 * the code the parser chose when it yields no options.
 */
#include "sim/SimBenchmark.h"
#include "sim/SimOptions.h"
#include "sim/SimPhone.h"
#include "sim/HeadlessFrontEnd.h"
#include "sim/WindowFrontEnd.h"

#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <fstream>
#include <iostream>
#include <mutex>
#include <unistd.h>

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = SimOptions::parse(argc, argv, exitCode);
    // parse fills exitCode whenever it returns no options, and the process ends with that code.
    if (!options) return exitCode;

    if (options->bench) return SimBenchmark(*options).run(std::cout) ? 0 : 1;

    // The other apps print from the main thread only; the lock keeps lines whole anyway.
    static std::mutex printLock;
    SimPhone phone(*options, [](const std::string& line) {
        std::lock_guard lock(printLock);
        std::cout << line << std::endl;
    });
    if (!phone.start()) {
        std::cerr << "morvela-sim: " << phone.error() << "\n";
        return 1;
    }
    if (options->firstFrame) {
        bool launched = phone.launchApp(false);
        // The frame is rendered whatever launchApp returned; only the printed word and the exit
        // code follow the launch result.
        if (auto window = ui::Application::shared().frontmostWindow()) ui::Renderer::render(*window, options->scale);
        std::cout << (launched ? "frame" : "no frame") << std::endl;
        phone.shutdown();
        return launched ? 0 : 1;
    }
    if (!phone.launchApp()) std::cerr << "morvela-sim: the app did not finish launching\n";

    bool ok = true;
    if (options->headless) {
        if (options->script.empty()) {
            // The prompt goes to stderr and only when stdin is a terminal, so piped or redirected
            // commands leave stdout to the front end's own output.
            if (isatty(STDIN_FILENO))
                std::cerr << "morvela-sim: headless, back end " << phone.backendURL()
                          << "; type commands (help lists them, quit ends)\n";
            ok = HeadlessFrontEnd(phone.automation(), std::cin, std::cout).run();
        } else {
            std::ifstream script(options->script);
            if (!script) {
                std::cerr << "morvela-sim: cannot read " << options->script << "\n";
                return 1;
            }
            ok = HeadlessFrontEnd(phone.automation(), script, std::cout).run();
        }
    } else {
        WindowFrontEnd window(phone.automation(), *options);
        if (!window.open()) {
            std::cerr << "morvela-sim: " << window.error() << " (try --headless)\n";
            return 1;
        }
        ok = window.run();
    }
    // Reached after either front end returns, whatever its result; the exit code then follows that
    // result.
    phone.shutdown();
    return ok ? 0 : 1;
}
