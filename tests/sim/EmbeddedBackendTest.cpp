/*
 * Tests the embedded back end, which loads a shared module exposing morvela_backend_create, starts
 * it on an SQLite file and answers HTTP at baseURL. Some tests override the main bundle's
 * settings, query the running back end with an httplib client and then check the host log,
 * captured stderr and the rows the module seeded. Others give it unusable module paths and expect
 * a readable error and no database file, or open the module directly to see it report a refused
 * back end through the host's log callback. The last one reads the simulator binary's linked
 * libraries with ldd.
 */
#include "sim/EmbeddedBackend.h"

#include "backend/Database.h"
#include "backend/SqlStatement.h"
#include "platform/base/Bundle.h"
#include "platform/base/Log.h"
#include "platform/base/SharedLibrary.h"
#include "tests/sim/SimProcess.h"
#include "tests/support/PinnedWallClock.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdio>
#include <fstream>

namespace {

// Entry-point table for SharedLibrary::openFirst; the pointer's type is taken from the declared
// entry point, so a changed signature shows up here at compile time.
struct Module {
    decltype(&::morvela_backend_create) create = nullptr;
};

// Fill callback for openFirst: resolves the single entry point into table.create.
void fillModule(base::SharedLibrary& library, Module& table) { library.resolve("morvela_backend_create", table.create); }

// Runs a shell command and returns all it wrote to stdout, read in 4096-byte chunks until fread
// returns 0; if popen fails the result is empty.
std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        ::pclose(pipe);
    }
    return out;
}

}  // namespace

// The module's back end lives on the app's clock and bundle and writes to the app's log alone.
TEST(EmbeddedBackendTest, ServesOnTheHostsClockBundleAndLog) {
    TestDataFolder data;
    PinnedWallClock clock;
    base::Log::Capture log;
    base::Bundle::main().setOverride("AppStoreIdentifier", "4242");
    base::Bundle::main().setOverride("CFBundleShortVersionString", "9.8.7");
    const std::string dbPath = (data.path() / "demo-backend.sqlite").string();

    // Stderr is captured before the back end exists, so anything the module prints to the console
    // instead of the host log makes console non-empty and fails the check below.
    testing::internal::CaptureStderr();
    EmbeddedBackend backend;
    const bool started = backend.start(dbPath);
    // The request is made only on success, but stop and GetCapturedStderr run either way, so the
    // capture is closed before the ASSERT can return early.
    if (started) {
        httplib::Client client(backend.baseURL());
        auto res = client.Get("/cn/lookup?id=4242");
        EXPECT_TRUE(res && res->body.find(R"("version":"9.8.7")") != std::string::npos) << (res ? res->body : "no answer");
    }
    backend.stop();
    const std::string console = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started) << backend.error();

    EXPECT_EQ(console, "");
    EXPECT_TRUE(log.contains("[morvela-backend] listening on http://127.0.0.1:"));
    EXPECT_TRUE(log.contains("[morvela-backend] GET /cn/lookup 200"));
    // The newest seeded order is made "now".
    Database db(dbPath);
    // The query is prepared and stepped while holding the database lock.
    auto lock = db.lock();
    auto st = db.prepare("SELECT MAX(created) FROM orders");
    ASSERT_TRUE(st.step());
    // The newest seeded order carries the pinned clock's noon, which shows the module took its
    // time from the host's clock.
    EXPECT_DOUBLE_EQ(st.real(0), PinnedWallClock::kNoon);
}

// Each start takes the host's settings as they are then: a key the host removed stays removed
// (the module's own Info.json does not bring it back), a changed one is seen.
TEST(EmbeddedBackendTest, EachStartSeesTheHostsSettingsExactly) {
    TestDataFolder data;
    const std::string dbPath = (data.path() / "demo-backend.sqlite").string();
    const std::string storeId = base::Bundle::main().stringForKey("AppStoreIdentifier");
    // An empty id would make the lookup query meaningless.
    ASSERT_NE(storeId, "");
    // Each call makes, starts and destroys its own back end, so every lookup reads the settings
    // afresh; failures come back as text so the EXPECT messages show them.
    auto lookup = [&] {
        EmbeddedBackend backend;
        if (!backend.start(dbPath)) return "not started: " + backend.error();
        auto res = httplib::Client(backend.baseURL()).Get("/cn/lookup?id=" + storeId);
        return res ? res->body : std::string("no answer");
    };
    // Passing nullptr removes the override, and the answer must then carry an empty version.
    base::Bundle::main().setOverride("CFBundleShortVersionString", nullptr);
    std::string answer = lookup();
    EXPECT_NE(answer.find(R"("version":"")"), std::string::npos) << answer;
    base::Bundle::main().setOverride("CFBundleShortVersionString", "2.0.1");
    answer = lookup();
    EXPECT_NE(answer.find(R"("version":"2.0.1")"), std::string::npos) << answer;
}

TEST(EmbeddedBackendTest, AModuleThatCannotBeUsedIsAnErrorNotACrash) {
    TestDataFolder data;
    const auto notALibrary = data.path() / "libmorvela-backend.so";
    std::ofstream(notALibrary) << "not a library";
    struct Case {
        const char* name;
        std::vector<std::filesystem::path> paths;
        std::string error;
    } cases[] = {
        {"missing", {data.path() / "gone" / "libmorvela-backend.so"},
         "cannot open the back-end module libmorvela-backend.so: " + (data.path() / "gone").string()},
        {"not a library", {notALibrary}, "cannot open the back-end module libmorvela-backend.so: " + notALibrary.string()},
        {"another library", {"libm.so.6"}, "cannot open the back-end module libmorvela-backend.so: libm.so.6 lacks morvela_backend_create"},
        {"none", {}, "cannot open the back-end module libmorvela-backend.so"},
    };
    // Every case must fail to start, leave nothing running and give an error that begins with the
    // case's text; rfind(prefix, 0) == 0 is a prefix test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmbeddedBackend backend(c.paths);
        EXPECT_FALSE(backend.start((data.path() / "demo-backend.sqlite").string()));
        EXPECT_FALSE(backend.isRunning());
        EXPECT_EQ(backend.error().rfind(c.error, 0), 0u) << backend.error();
    }
    // No failed start may create the database file.
    EXPECT_FALSE(std::filesystem::exists(data.path() / "demo-backend.sqlite"));
}

// A stale file where the module is looked for first (one lacking an entry point) does not hide
// the module further on.
TEST(EmbeddedBackendTest, AFileLackingAnEntryPointGivesWayToTheNextPlace) {
    TestDataFolder data;
    auto places = EmbeddedBackend::defaultModulePaths();
    // libm.so.6 opens but lacks the entry point, and start must still succeed from the default
    // places behind it.
    places.insert(places.begin(), "libm.so.6");
    EmbeddedBackend backend(places);
    EXPECT_TRUE(backend.start((data.path() / "demo-backend.sqlite").string())) << backend.error();
}

// A back end the module cannot make says why through the host's log.
TEST(EmbeddedBackendTest, TheModuleLogsWhyItMadeNoBackEnd) {
    std::string error;
    // Opens the module directly, bypassing EmbeddedBackend, so create can be called with a
    // hand-made host.
    auto module = base::SharedLibrary::openFirst<Module>(EmbeddedBackend::defaultModulePaths(), fillModule, error);
    ASSERT_TRUE(module) << error;
    // Static so the capture-free lambda below can reach it and still convert to a plain function
    // pointer; cleared because it outlives a single run of the test.
    static std::vector<std::string> lines;
    lines.clear();
    auto collect = [](const char* line, size_t length) { lines.emplace_back(line, length); };
    // Host with a clock that returns 0, the collecting log and the settings text "[1]", a JSON
    // array rather than an object, which create must refuse with nullptr.
    const MorvelaBackendHost host{[] { return 0.0; }, collect, "[1]"};
    EXPECT_EQ(module->create(&host), nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[morvela-backend] no back end made: the settings are no JSON object");
}

// The simulator maps none of the server's libraries until it starts a back end of its own.
TEST(EmbeddedBackendTest, TheSimulatorLoadsNoServerLibraryAtStart) {
    // A missing binary fails the test instead of skipping it.
    if (!std::filesystem::exists(SimProcess::executable())) GTEST_FAIL() << SimProcess::executable() << " is not built";
    const std::string loaded = commandOutput("ldd '" + SimProcess::executable().string() + "'");
    // Requiring libcairo proves ldd produced a real list, since commandOutput returns an empty
    // string on failure and would otherwise pass the absence checks.
    ASSERT_NE(loaded.find("libcairo"), std::string::npos) << loaded;
    for (const char* name : {"libcpp-httplib", "libssl", "libcrypto", "libbrotlienc", "libsqlite3", "libqrencode"})
        EXPECT_EQ(loaded.find(name), std::string::npos) << name;
}
