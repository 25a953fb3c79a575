#include "backend/Backend.h"

#include "platform/base/Log.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"morvela-backend: the Morvela merchant app's demo back end"};
    int port = 8080;
    std::string dbPath = "morvela-backend.sqlite";
    std::string storeVersion;
    app.add_option("--port", port, "port on 127.0.0.1 (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--db", dbPath, "SQLite database file (created and seeded when new)");
    app.add_option("--store-version", storeVersion, "version the store lookup answers (default: the app's)");
    CLI11_PARSE(app, argc, argv);

    // Block the signals before any thread starts, so only sigwait below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    base::Log::setConsole(true);
    Backend backend;
    if (!backend.start(dbPath, port)) {
        std::cerr << "morvela-backend: " << backend.error() << "\n";
        return 1;
    }
    if (!storeVersion.empty()) backend.setStoreRelease(storeVersion, "新版本上线,快来体验");
    std::cout << "morvela-backend listening on " << backend.baseURL() << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    backend.stop();
    return 0;
}
