/*
 * Tests the persisted key-value settings store, the secret store and the atomic file writer, each
 * against a throwaway data folder. Each fixture test gets a fresh TestDataFolder and the
 * process-wide UserDefaults object. Values reach disk through synchronize(), and data.reload()
 * brings the stores back from the folder's files, so a test can check what survived. The helpers
 * plant raw files, read permission bits and list the folder's entries. The cases cover kinds and
 * exact integers, lenient conversions, recovery from damaged or unreadable files, rewriting only
 * on change, private modes, and sweeping away temporaries left by dead writers.
 */
#include "platform/base/AtomicFile.h"
#include "platform/base/Keychain.h"
#include "platform/base/Log.h"
#include "platform/base/UserDefaults.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <unistd.h>
#include <sys/stat.h>

using base::Json;
using base::UserDefaults;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // A new folder for each test; its reload() is what makes the stores read their files anew.
    TestDataFolder data;
    // A reference to the process-wide instance, so every test in this file acts on the same
    // object.
    UserDefaults& defaults = UserDefaults::standard();

    // Writes raw text so a test can plant a damaged or hand-made file before a reload; the
    // temporary stream closes at the end of the statement, which flushes the text.
    void writeFile(const std::string& name, const std::string& text) { std::ofstream(data.path() / name) << text; }
    // Permission bits only, e.g. 0600; if stat fails, st stays zeroed and the result is 0.
    unsigned mode(const std::filesystem::path& p) {
        struct stat st {};
        ::stat(p.c_str(), &st);
        return st.st_mode & 0777;
    }
    // Sorted names of the data folder's top-level entries, used to see which files a write left
    // behind.
    std::vector<std::string> files() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(data.path())) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SettingsTest, RoundTripKeepsKindsAndExactIntegers) {
    defaults.setString("userName", "13800138000");
    // One more than 2^53, which a double cannot hold exactly: it comes back unchanged only if
    // integers are kept as integers all the way to the file and back.
    defaults.setInteger("big", 9007199254740993LL);
    defaults.setInteger("neg", -9007199254740993LL);
    defaults.setDouble("balance", 12.0);
    defaults.setBool("isFirst", true);
    defaults.setObject("list", Json::array({1, "a"}));
    defaults.setObject("dict", Json{{"k", {{"n", 1}}}});
    // A key with a space and a value that is not valid UTF-8 must not stop synchronize() from
    // succeeding.
    defaults.setString("bad utf8", "\xFF");
    ASSERT_TRUE(defaults.synchronize());
    // Memory is emptied first, so every value checked below can only have come from the file that
    // reload() reads.
    defaults.clear();
    data.reload();

    EXPECT_EQ(defaults.stringForKey("userName"), "13800138000");
    EXPECT_EQ(defaults.integerForKey("big"), 9007199254740993LL);
    EXPECT_EQ(defaults.integerForKey("neg"), -9007199254740993LL);
    EXPECT_TRUE(defaults.objectForKey("big").is_number_integer());
    EXPECT_TRUE(defaults.objectForKey("balance").is_number_float());  // 12.0 stays floating point
    EXPECT_TRUE(defaults.boolForKey("isFirst"));
    EXPECT_EQ(defaults.objectForKey("list"), Json::array({1, "a"}));
    EXPECT_EQ(defaults.objectForKey("dict")["k"]["n"], 1);
    // No temporary file is left behind.
    for (const auto& f : files()) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
}

// Each stored kind is read through every typed getter. Strings parse leniently, numbers turn into
// text, a true bool reads as "1", 1 and 1.0, and an object or a missing key gives the empty or
// zero default.
TEST_F(SettingsTest, ConversionTable) {
    defaults.setObject("s", "12.5");
    defaults.setObject("i", 42);
    defaults.setObject("f", 1.5);
    defaults.setObject("b", true);
    defaults.setObject("o", Json{{"a", 1}});
    // Per key: the expected string, whether an optional string exists, the integer, the double and
    // the bool; e.g. "f" holds 1.5, reads as the text "1.5" and truncates to the integer 1.
    struct { const char* key; const char* text; bool hasText; long long integer; double d; bool b; } rows[] = {
        {"s", "12.5", true, 12, 12.5, true},
        {"i", "42", true, 42, 42, true},
        {"f", "1.5", true, 1, 1.5, true},
        {"b", "1", true, 1, 1, true},
        {"o", "", false, 0, 0, false},
        {"missing", "", false, 0, 0, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(defaults.stringForKey(r.key), r.text);
        EXPECT_EQ(defaults.optionalStringForKey(r.key).has_value(), r.hasText);
        EXPECT_EQ(defaults.integerForKey(r.key), r.integer);
        EXPECT_DOUBLE_EQ(defaults.doubleForKey(r.key), r.d);
        // The float column is the double column narrowed, so one table value serves both getters.
        EXPECT_FLOAT_EQ(defaults.floatForKey(r.key), static_cast<float>(r.d));
        EXPECT_EQ(defaults.boolForKey(r.key), r.b);
    }
    EXPECT_TRUE(defaults.objectForKey("missing").is_null());

    defaults.setObject("i", nullptr);  // setting null removes
    EXPECT_FALSE(defaults.dictionaryRepresentation().contains("i"));
    defaults.removeObjectForKey("s");
    // After removal the optional getter gives nullopt, not an empty string.
    EXPECT_FALSE(defaults.optionalStringForKey("s"));
}

TEST_F(SettingsTest, DamagedFileIsMovedAsideAndSettingsStartEmpty) {
    // Four kinds of damage: JSON cut off inside a string, a top-level array where an object
    // belongs, an empty file, and stray bytes that are not text.
    for (const char* text : {"{\"userName\": \"138", "[1,2]", "", "\xFF\xFE garbage"}) {
        SCOPED_TRACE(text);
        writeFile("UserDefaults.json", text);
        base::Log::Capture log;
        data.reload();
        EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
        EXPECT_TRUE(log.contains("moved aside"));
        // The damaged file must be gone from its place, or the next load would meet it again.
        EXPECT_FALSE(std::filesystem::exists(data.path() / "UserDefaults.json"));
        // After recovery the store must still write and read back normally within the same round.
        defaults.setString("k", "v");
        EXPECT_TRUE(defaults.synchronize());
        data.reload();
        EXPECT_EQ(defaults.stringForKey("k"), "v");
    }
    // After the four rounds, a moved-aside copy with the suffix -4 is present.
    EXPECT_TRUE(std::filesystem::exists(data.path() / "UserDefaults.json.corrupt-4"));
}

// The file is rewritten (a new one renamed over it) only when a value changed since it was
// loaded or last written.
TEST_F(SettingsTest, SynchronizeWritesOnlyAChange) {
    // The inode number tells a rewrite apart: a new file renamed over the old one gets a new
    // inode, and a skipped write keeps the old one. The lambda gives 0 when the file is missing.
    auto file = data.path() / "UserDefaults.json";
    auto inode = [&] {
        struct stat st {};
        return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    defaults.setString("k", "v");
    ASSERT_TRUE(defaults.synchronize());
    auto written = inode();
    ASSERT_NE(written, 0u);
    // The same value again is not a change, so the file must stay untouched.
    defaults.setString("k", "v");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(inode(), written);
    // Freshly loaded state counts as already written, so a synchronize right after it must not
    // rewrite the file either.
    data.reload();
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(inode(), written);

    // A real change gives a new inode, so the file was replaced rather than edited in place.
    defaults.setString("k", "w");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_NE(inode(), written);
    data.reload();
    EXPECT_EQ(defaults.stringForKey("k"), "w");
}

// A directory stands where the file should be. Loading still starts empty, and a later write must
// succeed, so the obstacle has to be moved out of the way.
TEST_F(SettingsTest, UnreadableFileIsMovedAside) {
    std::filesystem::create_directory(data.path() / "UserDefaults.json");  // cannot be read as a file
    data.reload();
    EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
    defaults.setInteger("n", 1);
    EXPECT_TRUE(defaults.synchronize());
}

TEST_F(SettingsTest, SynchronizeReportsAnUnwritableFolder) {
    // A regular file used as the data folder, so no file can ever be created beneath it.
    std::filesystem::path blocker = data.path() / "file";
    writeFile("file", "x");
    defaults.load(blocker);  // the data folder is a plain file
    defaults.setInteger("n", 1);
    base::Log::Capture log;
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_TRUE(log.contains("cannot write"));
}

// set and remove reach the file without any synchronize call: the mode is checked straight away,
// and after clear() and reload() the secret comes back from disk.
TEST_F(SettingsTest, KeychainKeepsSecretsInAPrivateFile) {
    auto& keychain = base::Keychain::shared();
    keychain.set("token", "s3cret");
    keychain.set("other", "x");
    keychain.remove("other");
    EXPECT_EQ(mode(data.path() / "Keychain.json"), 0600u);
    keychain.clear();
    data.reload();
    EXPECT_EQ(keychain.get("token"), "s3cret");
    EXPECT_EQ(keychain.get("other"), std::nullopt);

    // A damaged secret file loads as empty and does not keep the old secret.
    writeFile("Keychain.json", "not json");
    data.reload();
    EXPECT_EQ(keychain.get("token"), std::nullopt);
}

// The settings hold the token, the folder the keychain: others read neither, even where an
// older version or another tool left them open.
TEST_F(SettingsTest, DataFolderAndSettingsFileAreTheOwnersOnly) {
    defaults.setString("token", "t");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(mode(data.path() / "UserDefaults.json"), 0600u);

    // Permissions loosened by hand; the next load must tighten the folder to 0700 and the file to
    // 0600 while keeping the file's contents.
    std::filesystem::permissions(data.path(), std::filesystem::perms(0755));
    std::filesystem::permissions(data.path() / "UserDefaults.json", std::filesystem::perms(0644));
    data.reload();
    EXPECT_EQ(mode(data.path()), 0700u);
    EXPECT_EQ(mode(data.path() / "UserDefaults.json"), 0600u);
    EXPECT_EQ(defaults.stringForKey("token"), "t");

    // This folder and its parent do not exist yet; load creates them, and the folder is already
    // private.
    auto fresh = data.path() / "new" / "data";
    defaults.load(fresh);
    EXPECT_EQ(mode(fresh), 0700u);
    data.reload();
}

// Leftover temporaries have the form <name>.tmp-<pid>-<n>, in the folder and in subfolders. Load
// removes those whose process is gone, and those of this process that are old.
TEST_F(SettingsTest, TemporariesOfAKilledWriterGoAtLoad) {
    namespace fs = std::filesystem;
    const std::string gone = "999999999";  // past any pid limit: no such process
    const std::string mine = std::to_string(::getpid());
    // A nested folder, so the sweep has to reach subfolders too.
    fs::create_directories(data.path() / "Caches" / "images");
    // Each planted file, and whether it must survive the load. Files that do not match the exact
    // pattern stay, such as one without the trailing counter or one with a word in place of the
    // pid, and so does the real Push.json.
    struct File {
        fs::path path;
        bool stays;
    } table[] = {
        {data.path() / ("Push.json.tmp-" + gone + "-0"), false},
        {data.path() / ("UserDefaults.json.tmp-" + gone + "-12"), false},
        {data.path() / "Caches" / "images" / ("ab12.img.tmp-" + gone + "-3"), false},
        {data.path() / ("Push.json.tmp-" + mine + "-7"), true},  // a write of this process, under way
        {data.path() / "notes.tmp-draft", true},
        {data.path() / ("x.tmp-" + gone), true},
        {data.path() / "Push.json", true},
    };
    for (const auto& f : table) std::ofstream(f.path) << "x";
    data.reload();
    for (const auto& f : table) EXPECT_EQ(fs::exists(f.path), f.stays) << f.path;

    // One of this process's that has stood for long is left over all the same.
    auto old = data.path() / ("Keychain.json.tmp-" + mine + "-9");
    std::ofstream(old) << "x";
    // Backdated by one hour, so its age alone marks it as abandoned even though its pid is alive.
    fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(1));
    data.reload();
    EXPECT_FALSE(fs::exists(old));
}

TEST(AtomicFileTest, WritesWithTheGivenModeAndLeavesNoTemporaryFile) {
    TestDataFolder data;
    // The folder sub does not exist yet, so the write must create it.
    auto path = data.path() / "sub" / "f.txt";
    ASSERT_TRUE(base::AtomicFile::write(path, "one", 0600));
    // A second write with a different mode: the file must end with the newer mode, 0640, so the
    // mode is applied on each write and not only when the file is created.
    ASSERT_TRUE(base::AtomicFile::write(path, "two", 0640));
    EXPECT_EQ(base::AtomicFile::read(path), "two");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Exactly one entry in sub, so neither write left a temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()), {}), 1);
    // A path beneath an existing regular file cannot be written, so write reports false.
    EXPECT_FALSE(base::AtomicFile::write(data.path() / "sub" / "f.txt" / "x", "y"));
    // A missing file reads as nullopt, not as an empty string.
    EXPECT_EQ(base::AtomicFile::read(data.path() / "none"), std::nullopt);
}

}  // namespace
