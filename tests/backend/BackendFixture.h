#pragma once
#include "backend/Backend.h"
#include "backend/BackendCrypto.h"
#include "backend/Database.h"
#include "backend/DemoSeed.h"

#include "platform/base/Json.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

// A running demo back end on a fresh database with its own clock, and a client for it.
class BackendFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("morvela-backend-test-" + BackendCrypto::randomHex(6));
        std::filesystem::create_directories(dir_);
        config = BackendConfig::fromBundle();
        config.now = [this] { return now.load(); };
        configure(config);
        backend = std::make_unique<Backend>(config);
        ASSERT_TRUE(backend->start(dbPath(), 0)) << backend->error();
        client = std::make_unique<httplib::Client>("127.0.0.1", backend->port());
    }

    // A test's own settings, before the back end first starts.
    virtual void configure(BackendConfig&) {}

    void TearDown() override {
        client.reset();
        backend.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // A form POST; the decoded JSON answer (null when there is none or it is not JSON).
    base::Json post(const std::string& path, const httplib::Params& fields) {
        auto res = client->Post(path.c_str(), fields);
        if (!res) return nullptr;
        lastStatus = res->status;
        return base::Json::parse(res->body, nullptr, false);
    }

    std::string encrypt(const std::string& plain) const { return BackendCrypto::encrypt(plain, config.cipherKey); }

    // The fields plus the sign the app computes with phone's per-user key.
    httplib::Params signedFields(const std::map<std::string, std::string>& fields, const std::string& phone) const {
        httplib::Params params(fields.begin(), fields.end());
        params.emplace("sign", BackendCrypto::sign(fields, BackendCrypto::perUserKey(phone, config.signingSalt)));
        return params;
    }

    base::Json login(const std::string& account, const std::string& password) {
        return post("/api/Login", signedFields({{"account", account}, {"password", encrypt(password)}}, account));
    }

    std::string demoToken() {
        auto answer = login(DemoSeed::kPhone, DemoSeed::kPassword);
        EXPECT_EQ(answer.value("retvalue", -1), 0) << answer.dump();
        return answer.value("token", "");
    }

    std::string dbPath() const { return (dir_ / "backend.sqlite").string(); }

    // Stops and starts the back end on the same file (a new port).
    void restart() {
        client.reset();
        backend->stop();
        ASSERT_TRUE(backend->start(dbPath(), 0)) << backend->error();
        client = std::make_unique<httplib::Client>("127.0.0.1", backend->port());
    }

    // From now on every `write` ("INSERT", "DELETE" ...) on the table fails, as a full disk or a
    // kill would stop it, until writesHeal().
    void writesFail(const std::string& write, const std::string& table) {
        backend->database().exec(("CREATE TRIGGER injected_failure BEFORE " + write + " ON " + table +
                                  " BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
                                     .c_str());
    }
    void writesHeal() { backend->database().exec("DROP TRIGGER IF EXISTS injected_failure"); }

    BackendConfig config;
    std::atomic<double> now{1.8e9};
    std::unique_ptr<Backend> backend;
    std::unique_ptr<httplib::Client> client;
    int lastStatus = 0;

private:
    std::filesystem::path dir_;
};
