/*
 * Kills the settings writer program with SIGKILL a thousand times, each time after a random delay
 * of up to 3 ms. After each kill it checks that UserDefaults.json and Keychain.json are each
 * either absent or a JSON object whose value is a whole 4096-character run of one letter. It
 * finishes by reloading the folder and checking that the app reads the value back.
 */
#include "platform/base/Json.h"
#include "platform/base/UserDefaults.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file holds valid JSON whose `key` is one of the two contents the writer switches between
// (or is still missing, before the writer's first save).
void expectWhole(const std::filesystem::path& file, const char* key) {
    // A missing file or key is accepted because the writer may be killed before its first save.
    if (!std::filesystem::exists(file)) return;
    auto json = base::JsonText::parseObject(readFile(file));
    ASSERT_TRUE(json) << file << " is not a JSON object";
    auto value = json->find(key);
    if (value == json->end()) return;
    ASSERT_TRUE(value->is_string());
    const std::string& text = value->get_ref<const std::string&>();
    ASSERT_EQ(text.size(), 4096u);
    EXPECT_TRUE(text == std::string(4096, 'A') || text == std::string(4096, 'B')) << "mixed contents";
}

pid_t startWriter(const std::filesystem::path& folder) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        // The child's stdout becomes the pipe's write end, which the writer uses to signal
        // readiness with one byte.
        dup2(ready[1], STDOUT_FILENO);
        close(ready[0]);
        execl(MORVELA_SETTINGS_WRITER, MORVELA_SETTINGS_WRITER, folder.c_str(), nullptr);
        _exit(127);
    }
    // Closing the parent's write end lets read return at EOF if the child dies or exec fails,
    // instead of blocking forever.
    close(ready[1]);
    char c;
    (void)read(ready[0], &c, 1);  // "ready": the folder is loaded, writes are starting
    close(ready[0]);
    return pid;
}

TEST(KillDuringWrites, SettingsAndKeychainAreAlwaysWholeAndTheAppLoadsThem) {
    TestDataFolder folder;
    // The fixed seed makes the sequence of kill delays repeat from run to run.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> delayMicros(0, 3000);
    for (int kill = 0; kill < 1000; ++kill) {
        pid_t writer = startWriter(folder.path());
        ASSERT_GT(writer, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        waitpid(writer, &status, 0);
        // A writer that exited before the kill would not test an interrupted write.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";
        SCOPED_TRACE("kill " + std::to_string(kill));
        expectWhole(folder.path() / "UserDefaults.json", "value");
        expectWhole(folder.path() / "Keychain.json", "secret");
        // The loop stops at the first broken file so later kills do not overwrite the evidence.
        if (HasFatalFailure()) return;
    }
    folder.reload();
    EXPECT_EQ(base::UserDefaults::standard().stringForKey("value").size(), 4096u);
}

}  // namespace
