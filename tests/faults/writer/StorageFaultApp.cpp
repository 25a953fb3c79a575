// The app's writers on a data folder that refuses writes: the test sets the folder up and
// starts this process, which makes the fault its own (a file-size limit for "full", a user
// without write rights for "readonly" when it runs as root), then saves the settings, the
// keychain, a downloaded picture and log lines, and reports on stdout what it still holds.
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Keychain.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/ImageLoader.h"

#include <csignal>
#include <filesystem>
#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

bool applyFault(const std::string& mode) {
    if (mode == "full") {
        // As on a full disk: writes past the limit fail with an error instead of a signal.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    if (mode == "readonly") {
        // Root writes into read-only folders anyway; a plain user does not.
        if (geteuid() == 0) return setgid(kNobody) == 0 && setuid(kNobody) == 0;
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: storage_fault_app DATA_DIR full|readonly IMAGE_URL\n");
        return 2;
    }
    std::string folder = argv[1];
    if (!applyFault(argv[2])) {
        std::perror("storage_fault_app: cannot apply the fault");
        return 3;
    }
    base::DispatchQueue::markMainThread();
    base::Log::setConsole(true);
    base::Log::openFile(folder);
    auto& defaults = base::UserDefaults::standard();
    auto& keychain = base::Keychain::shared();
    defaults.load(folder);
    keychain.load(folder);

    std::string value(4096, 'N');
    defaults.setString("value", value);
    bool synchronized = defaults.synchronize();
    keychain.set("secret", value);

    services::ImageLoader::shared().setDiskDirectory(std::filesystem::path(folder) / "Caches" / "images");
    bool pictureShown = false;
    bool answered = false;
    services::ImageLoader::shared().loadImage(argv[3], [&](const std::shared_ptr<ui::Image>& image, const services::HttpError&) {
        pictureShown = image != nullptr;
        answered = true;
    });
    base::RunLoop::main().runUntil([&] { return answered; }, 10);
    for (int i = 0; i < 50; ++i) base::Log::write("still running, line " + std::to_string(i) + std::string(64, '.'));

    std::printf("synchronized=%d defaults=%d keychain=%d picture=%d\n", synchronized ? 1 : 0,
                defaults.stringForKey("value") == value ? 1 : 0, keychain.get("secret").value_or("") == value ? 1 : 0,
                pictureShown ? 1 : 0);
    return 0;
}
