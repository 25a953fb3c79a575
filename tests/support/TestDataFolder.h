#pragma once
#include <filesystem>

// A clean platform for one test. On construction:
//   - creates a fresh temporary data folder (path());
//   - loads UserDefaults::standard() and Keychain::shared() from it (both start empty) and
//     opens the log file in its Logs/ folder, with the console log switched off;
//   - switches Clock::shared() to manual time 0 and resets RunLoop::main();
//   - marks the current thread as the main thread and clears the Bundle's overrides.
// The destructor resets the run loop, detaches the stores and the log file, clears the
// Bundle's overrides and deletes the folder. Use it as a fixture member:
//
//   class MyTest : public ::testing::Test { protected: TestDataFolder data; };
class TestDataFolder {
public:
    TestDataFolder();
    ~TestDataFolder();
    TestDataFolder(const TestDataFolder&) = delete;
    TestDataFolder& operator=(const TestDataFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Loads UserDefaults and Keychain again from the folder (after a test wrote files into it,
    // or to check what synchronize() left on disk).
    void reload();

private:
    std::filesystem::path path_;
};
