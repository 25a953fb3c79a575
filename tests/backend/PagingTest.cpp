/*
 * Runs Paging::answer behind a real httplib server on a loopback port and checks how the
 * startIndex and endIndex form fields become row windows. SetUp registers a /list handler whose
 * row source holds at most 25 rows, binds any free port and listens on a separate thread, and
 * TearDown stops and joins that thread. Each test posts its fields through page() and inspects the
 * JSON reply.
 */
#include "backend/Paging.h"
#include "backend/RequestForm.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

// A list of 25 rows behind the paging helper, on a real server.
class PagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Post("/list", [](const httplib::Request& req, httplib::Response& res) {
            Paging::answer(res, RequestForm(req), [](const RowWindow& w) {
                base::Json rows = base::Json::array();
                // The window is zero-based: startIndex 21 and endIndex 40 give offset 20, so i
                // runs from 20 to 24 and the rows are 21 to 25, cut off at the 25th.
                for (int64_t i = w.offset; i < std::min<int64_t>(w.offset + w.limit, 25); ++i) rows.push_back(i + 1);
                return rows;
            });
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    void TearDown() override {
        server.stop();
        thread.join();
    }
    base::Json page(const httplib::Params& fields) {
        httplib::Client client("127.0.0.1", port);
        auto res = client.Post("/list", fields);
        // A failed request yields a null Json, so the expectations fail rather than the fixture
        // throwing.
        return res ? base::Json::parse(res->body) : base::Json();
    }

    httplib::Server server;
    std::thread thread;
    int port = 0;
};

TEST_F(PagingTest, WindowsCountFromOne) {
    EXPECT_EQ(page({{"startIndex", "1"}, {"endIndex", "20"}})["msg"].size(), 20u);
    auto last = page({{"startIndex", "21"}, {"endIndex", "40"}});
    EXPECT_EQ(last["retvalue"], 0);
    EXPECT_EQ(last["msg"], base::Json({21, 22, 23, 24, 25}));
}

TEST_F(PagingTest, PastTheEndIsNoData) {
    auto answer = page({{"startIndex", "41"}, {"endIndex", "60"}});
    EXPECT_EQ(answer, base::Json({{"retvalue", -1}, {"msg", "无此数据!!"}}));
}

TEST_F(PagingTest, MalformedWindowsAreRefused) {
    for (const httplib::Params& bad : std::initializer_list<httplib::Params>{
             {{"startIndex", "0"}, {"endIndex", "20"}},
             {{"startIndex", "20"}, {"endIndex", "1"}},
             {{"startIndex", "x"}, {"endIndex", "20"}},
             {{"endIndex", "20"}},
         }) {
        auto answer = page(bad);
        EXPECT_EQ(answer["retvalue"], -1);
        EXPECT_NE(answer["msg"], "无此数据!!");
    }
}
