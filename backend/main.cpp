/*
 * Runs the demo back end from the command line until SIGINT or SIGTERM arrives. With
 * --card-picture it instead writes one QR picture and exits without starting the back end. Options
 * set the port, database file, time zone and store version; the time zone text goes unchanged into
 * the config. The two signals are blocked before the back end starts, then the main thread
 * sigwaits for either and stops the back end.
 */
#include "backend/Backend.h"
#include "backend/DemoImages.h"

#include "platform/base/Log.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    CLI::App app{"morvela-backend: the Morvela merchant app's demo back end"};
    int port = 8080;
    std::string dbPath = "morvela-backend.sqlite";
    std::string storeVersion;
    app.add_option("--port", port, "port on 127.0.0.1 (0: any free port)")->check(CLI::Range(0, 65535));
    app.add_option("--db", dbPath, "SQLite database file (created and seeded when new)");
    app.add_option("--store-version", storeVersion, "version the store lookup answers (default: the app's)");
    std::string timeZone;
    app.add_option("--time-zone", timeZone,
                   "time zone of every time it writes, shows and filters by: local (default), UTC or an offset "
                   "such as +08:00");
    std::vector<std::string> cardPicture;
    app.add_option("--card-picture", cardPicture, "write the QR picture of a customer's card code to FILE and exit")
        ->expected(2)
        ->type_name("CODE FILE");
    CLI11_PARSE(app, argc, argv);

    if (!cardPicture.empty()) {
        try {
            std::ofstream out(cardPicture[1], std::ios::binary);
            out << DemoImages::qrCodesPng({cardPicture[0]});
            // An output file that could not be opened or written leaves the stream failed, so
            // flush reports it and the run exits with 1.
            if (!out.flush()) throw std::runtime_error("cannot write " + cardPicture[1]);
        } catch (const std::exception& e) {
            std::cerr << "morvela-backend: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }

    // Block the signals before any thread starts, so only sigwait below receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads started after this inherit the mask.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    base::Log::setConsole(true);
    auto config = BackendConfig::fromBundle();
    config.timeZone = timeZone;
    Backend backend(config);
    if (!backend.start(dbPath, port)) {
        std::cerr << "morvela-backend: " << backend.error() << "\n";
        return 1;
    }
    // Set only when given; otherwise the store lookup keeps its default answer.
    if (!storeVersion.empty()) backend.setStoreRelease(storeVersion, "新版本上线,快来体验");
    std::cout << "morvela-backend listening on " << backend.baseURL() << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    backend.stop();
    return 0;
}
