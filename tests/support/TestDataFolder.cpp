/*
 * Creates a fresh temporary folder and points the log, user defaults and keychain at it. It also
 * puts the manual clock at 0, marks the main thread and resets the run loop and bundle overrides.
 * The destructor undoes these and deletes the folder.
 */
#include "tests/support/TestDataFolder.h"

#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Keychain.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

TestDataFolder::TestDataFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvela-test-XXXXXX").string();
    // Failing to create the folder throws, so a constructed object always has one.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("TestDataFolder: cannot create a temporary folder");
    path_ = pattern;

    base::Log::setConsole(false);
    base::Log::openFile(path_);
    // Time starts at 0 on the manual clock for each test.
    base::Clock::shared().useManual(0.0);
    base::DispatchQueue::markMainThread();
    base::RunLoop::main().reset();
    base::Bundle::main().clearOverrides();
    reload();
}

TestDataFolder::~TestDataFolder() {
    base::RunLoop::main().reset();
    base::Bundle::main().clearOverrides();
    base::UserDefaults::standard().detach();
    base::Keychain::shared().detach();
    base::Log::closeFile();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Re-reads defaults and keychain from path_. The constructor calls it once, after the resets
// above.
void TestDataFolder::reload() {
    base::UserDefaults::standard().load(path_);
    base::Keychain::shared().load(path_);
}
