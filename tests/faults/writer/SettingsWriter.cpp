// Writes the user settings and the keychain of a data folder over and over, switching each
// value between two known contents, until it is killed. The kill tests check what it leaves.
#include "platform/base/Keychain.h"
#include "platform/base/UserDefaults.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_writer DATA_DIR\n");
        return 2;
    }
    auto& defaults = base::UserDefaults::standard();
    auto& keychain = base::Keychain::shared();
    defaults.load(argv[1]);
    keychain.load(argv[1]);
    std::printf("ready\n");
    std::fflush(stdout);
    for (unsigned long i = 0;; ++i) {
        std::string value(4096, i % 2 ? 'B' : 'A');
        defaults.setString("value", value);
        defaults.synchronize();
        keychain.set("secret", value);
    }
}
