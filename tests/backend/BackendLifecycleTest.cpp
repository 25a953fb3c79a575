/*
 * Exercises the back end across a stop and a start on one database file, against a second instance
 * on a taken port, and under many concurrent clients. Each start on port 0 gets a new port, so a
 * new client must be built after every start.
 */
#include "BackendFixture.h"

#include "backend/Database.h"

#include <thread>
#include <vector>

using BackendLifecycleTest = BackendFixture;

TEST_F(BackendLifecycleTest, DataSurvivesARestartAndSeedsOnce) {
    auto token = demoToken();
    // Itude is posted without a token for shop 1, and the later login shows that the latitude was
    // read back from the file.
    ASSERT_EQ(post("/api/Itude", {{"shopid", "1"}, {"longitude", "100"}, {"latitude", "20"}})["retvalue"], 0);
    backend->stop();
    EXPECT_FALSE(backend->isRunning());

    ASSERT_TRUE(backend->start(dbPath(), 0)) << backend->error();
    client = std::make_unique<httplib::Client>("127.0.0.1", backend->port());
    auto answer = login(DemoSeed::kPhone, DemoSeed::kPassword);
    EXPECT_EQ(answer["msg"]["latitude"], 20);
    // Tokens outlive a restart, like sessions of a real back end.
    EXPECT_EQ(post("/api/RomverToken", {{"token", token}})["retvalue"], 0);
    auto& db = backend->database();
    auto lock = db.lock();
    // A single shop row after two starts shows that the seed is written once, not on every start.
    auto st = db.prepare("SELECT COUNT(*) FROM shops");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), 1);
}

TEST_F(BackendLifecycleTest, BusyPortIsReported) {
    Backend second(config);
    // Asking for the port the first instance holds must fail at start and leave an error text.
    EXPECT_FALSE(second.start(dbPath(), backend->port()));
    EXPECT_FALSE(second.error().empty());
    EXPECT_FALSE(second.isRunning());
}

TEST_F(BackendLifecycleTest, ParallelClientsAllSucceed) {
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client own("127.0.0.1", backend->port());
            for (int i = 0; i < 4; ++i) {
                // Each thread and round gets its own phone; for example, t=3 and i=2 give 1350000
                // followed by 1032. Only the arrival of that login's response is counted, not its
                // result.
                auto phone = "1350000" + std::to_string(1000 + t * 10 + i);
                auto fields = signedFields({{"account", phone}, {"password", encrypt("123456")}}, phone);
                auto loginRes = own.Post("/api/Login", fields);
                auto demo = own.Post("/api/Login", signedFields({{"account", DemoSeed::kPhone},
                                                                  {"password", encrypt(DemoSeed::kPassword)}},
                                                                 DemoSeed::kPhone));
                // Only the demo login's retvalue is checked, so 8 threads times 4 rounds must give
                // 32.
                if (loginRes && demo && base::Json::parse(demo->body).value("retvalue", -1) == 0) ++good;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(good, 32);
}
