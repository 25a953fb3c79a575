// A full disk and a read-only data folder: every writer fails with a log line naming what it
// could not write, the files on disk keep their last good contents, and the app keeps running
// with what it holds in memory. The faulted writer runs as its own process.
#include "platform/base/Json.h"
#include "tests/support/StubServer.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

Outcome runFaulted(const fs::path& folder, const std::string& mode, const std::string& imageURL) {
    fs::path outFile = folder.parent_path() / (folder.filename().string() + ".out");
    fs::path errFile = folder.parent_path() / (folder.filename().string() + ".err");
    std::string command = std::string(MORVELA_STORAGE_FAULT_APP) + " '" + folder.string() + "' " + mode + " '" +
                          imageURL + "' >'" + outFile.string() + "' 2>'" + errFile.string() + "'";
    Outcome outcome;
    outcome.status = std::system(command.c_str());
    outcome.out = readFile(outFile);
    outcome.err = readFile(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return outcome;
}

// Settings and keychain with known old contents, and a log that is already at the size limit.
void prepare(const fs::path& folder) {
    writeFile(folder / "UserDefaults.json", R"({"value": "old"})");
    writeFile(folder / "Keychain.json", R"({"secret": "old"})");
    fs::create_directories(folder / "Logs");
    fs::create_directories(folder / "Caches" / "images");
    writeFile(folder / "Logs" / "morvela.log", std::string(1024, '#') + "\n");
}

// Read-only for everyone; when the tests run as root the faulted process becomes "nobody",
// which must still read what is there.
void makeReadOnly(const fs::path& folder) {
    for (auto& entry : fs::recursive_directory_iterator(folder)) {
        if (geteuid() == 0) (void)::chown(entry.path().c_str(), 65534, 65534);
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0555) : fs::perms(0444));
    }
    if (geteuid() == 0) (void)::chown(folder.c_str(), 65534, 65534);
    fs::permissions(folder, fs::perms(0555));
}

void makeWritable(const fs::path& folder) {
    fs::permissions(folder, fs::perms(0755));
    for (auto& entry : fs::recursive_directory_iterator(folder))
        fs::permissions(entry.path(), entry.is_directory() ? fs::perms(0755) : fs::perms(0644));
}

void expectOldContents(const fs::path& folder) {
    for (auto [file, key] : std::array<std::pair<const char*, const char*>, 2>{
             {{"UserDefaults.json", "value"}, {"Keychain.json", "secret"}}}) {
        auto json = base::JsonText::parseObject(readFile(folder / file));
        ASSERT_TRUE(json) << file << " is no longer a JSON object";
        EXPECT_EQ(json->value(key, std::string()), "old") << file;
    }
    for (auto& entry : fs::recursive_directory_iterator(folder)) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
            << "a half-written file stayed: " << entry.path();
        if (entry.path().parent_path().filename() == "images") ADD_FAILURE() << "a cache file appeared: " << entry.path();
    }
}

class StorageFault : public ::testing::TestWithParam<const char*> {
protected:
    TestDataFolder data;
    StubServer server;
};

TEST_P(StorageFault, WritersFailWithALogLineNothingIsDamagedAndTheAppGoesOn) {
    std::string mode = GetParam();
    std::string picture = readFile(fs::path(MORVELA_RESOURCES_DIR) / "images" / "bg_header.jpg");
    ASSERT_GT(picture.size(), 1024u);
    server.on("GET", "/picture.jpg", StubServer::Reply::text(picture, 200, "image/jpeg"));
    fs::path folder = data.path() / "phone";
    fs::create_directories(folder);
    prepare(folder);
    if (mode == "readonly") makeReadOnly(folder);

    Outcome outcome = runFaulted(folder, mode, server.url("/picture.jpg"));
    if (mode == "readonly") makeWritable(folder);

    ASSERT_TRUE(WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0)
        << "the app did not end normally (status " << outcome.status << ")\n" << outcome.err;
    // What the app holds in memory stays usable; the picture still shows.
    EXPECT_EQ(outcome.out, "synchronized=0 defaults=1 keychain=1 picture=1\n") << outcome.err;
    EXPECT_NE(outcome.err.find("UserDefaults: cannot write " + (folder / "UserDefaults.json").string()), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("Keychain: cannot write " + (folder / "Keychain.json").string()), std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("image cache: could not write " + (folder / "Caches" / "images").string()),
              std::string::npos)
        << outcome.err;
    // spdlog reports a failed write (or flush) of the log itself on stderr.
    std::string logFailure = mode == "full" ? "to file " + (folder / "Logs" / "morvela.log").string()
                                            : "Log: cannot open the log file";
    EXPECT_NE(outcome.err.find(logFailure), std::string::npos) << outcome.err;
    expectOldContents(folder);
}

INSTANTIATE_TEST_SUITE_P(DiskFullAndReadOnly, StorageFault, ::testing::Values("full", "readonly"));

}  // namespace
