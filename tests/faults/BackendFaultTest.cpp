// The demo back end as its own process: killed while it writes, its database stays whole and
// keeps every write it acknowledged. Under many parallel clients (in this process, where its
// heap can be read) its memory stays flat.
#include "backend/Backend.h"
#include "backend/BackendConfig.h"
#include "backend/BackendSchema.h"
#include "backend/Database.h"
#include "backend/DemoSeed.h"
#include "backend/MapPointStore.h"
#include "backend/ShopStore.h"
#include "platform/base/Json.h"
#include "tests/support/HeapInUse.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>
#include <curl/curl.h>
#include <httplib.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A running morvela-backend on a free port; killed (SIGKILL) when it goes.
class BackendProcess {
public:
    // Forks and execs the back end on port 0, and reads the port it chose from the first line it
    // prints. If the pipe, fork or exec fails, port_ stays 0 (and pid_ stays -1 if the pipe
    // fails), so the caller's port check fails.
    explicit BackendProcess(const std::filesystem::path& db) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // In the child, stdout goes into the pipe for the port line, and stderr goes to
            // /dev/null so the server's logs stay out of the test output.
            dup2(out[1], STDOUT_FILENO);
            int null = ::open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            close(out[0]);
            execl(MORVELA_BACKEND, MORVELA_BACKEND, "--port", "0", "--db", db.c_str(), nullptr);
            // _exit rather than exit, so a child whose exec failed does not run the test process's
            // exit handlers or flush its copied buffers.
            _exit(127);
        }
        // The parent closes its write end, so read sees end of file if the child dies before
        // printing.
        close(out[1]);
        // "morvela-backend listening on http://127.0.0.1:<port>"
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        auto colon = line.rfind(':');
        if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
    }
    ~BackendProcess() { kill(); }

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Killed by the signal, as it should be (not ended on its own).
    bool kill() {
        // Never started, or already reaped: there is nothing to kill, and the result is false.
        if (pid_ <= 0) return false;
        ::kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        // Cleared so that the destructor's call after an explicit kill does nothing.
        pid_ = 0;
        // True only if the child died from a signal; a child that had already exited on its own
        // reports false.
        return WIFSIGNALED(status);
    }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// One client through libcurl, a new connection for each request.
class CurlClient {
public:
    explicit CurlClient(int port) : base_("http://127.0.0.1:" + std::to_string(port)), easy_(curl_easy_init()) {
        // Limits for a hung server, not a slow one: under a sanitizer or on a loaded machine fifty
        // clients' logins (key stretching) take their time.
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, 20L);
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT, 60L);
        // Keeps libcurl from using signals for its timeouts, as it must when many threads run
        // transfers at once.
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        // No connection reuse, so the server sees a new connection on every request.
        curl_easy_setopt(easy_, CURLOPT_FORBID_REUSE, 1L);
        // The body is thrown away, since only the status counts; returning size*n tells libcurl
        // every byte was taken.
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t n, void*) { return size * n; });
    }
    ~CurlClient() { curl_easy_cleanup(easy_); }
    // The status; 0 on a transport failure (see error()).
    long get(const std::string& path) {
        // Sets the handle back to GET, since an earlier post on the same handle would otherwise
        // leave it in POST mode.
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
        return perform(path);
    }
    long post(const std::string& path, const std::string& form) {
        // libcurl keeps only the pointer, so form must outlive perform; it does, since perform
        // runs within this call.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, form.c_str());
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE, static_cast<long>(form.size()));
        return perform(path);
    }
    // Text for the result code of the last perform.
    std::string error() const { return curl_easy_strerror(code_); }

private:
    long perform(const std::string& path) {
        std::string url = base_ + path;
        curl_easy_setopt(easy_, CURLOPT_URL, url.c_str());
        code_ = curl_easy_perform(easy_);
        long status = 0;
        // A status is read only when the transfer succeeded; otherwise 0 tells the caller to look
        // at error().
        if (code_ == CURLE_OK) curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        return status;
    }
    std::string base_;
    CURL* easy_;
    CURLcode code_ = CURLE_OK;
};

// Form fields for a map-point create request: the access key and table id from the bundled config,
// plus a title built from the shop code.
httplib::Params pointForm(const std::string& shopCode) {
    auto config = BackendConfig::fromBundle();
    return {{"ak", config.mapCloudAccessKey}, {"geotable_id", config.mapCloudTableId}, {"shopCode", shopCode},
            {"title", "店 " + shopCode}, {"latitude", "39.9"}, {"longitude", "116.4"}};
}

TEST(BackendFault, KilledDuringWritesKeepsAWholeDatabaseWithEveryAcknowledgedWrite) {
    TestDataFolder data;
    auto db = data.path() / "backend.sqlite";
    std::vector<std::string> acknowledged;
    // A fixed seed gives the same kill delays on every run, though the timing of the writes still
    // varies.
    std::mt19937 random(4242);
    std::uniform_int_distribution<int> delayMillis(2, 40);
    // 100 rounds of start, write and kill on one database file, each start opening whatever the
    // last kill left.
    for (int kill = 0; kill < 100; ++kill) {
        BackendProcess backend(db);
        ASSERT_GT(backend.port(), 0) << "the back end did not start after kill " << kill;
        std::atomic<bool> stop{false};
        std::mutex mutex;
        std::thread writer([&] {
            httplib::Client client("127.0.0.1", backend.port());
            client.set_connection_timeout(1);
            client.set_read_timeout(1);
            // Writes until told to stop or until a request gets no response, which happens once
            // the process is killed.
            for (int n = 0; !stop; ++n) {
                std::string code = "K" + std::to_string(kill) + "-" + std::to_string(n);
                auto res = client.Post("/geodata/v3/poi/create", pointForm(code));
                if (!res) break;
                // Counted only when the server returned 200 and reported status 0 in the body,
                // i.e. acknowledged the write.
                if (res->status == 200 && res->body.find("\"status\":0") != std::string::npos) {
                    std::lock_guard lock(mutex);
                    acknowledged.push_back(code);
                }
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMillis(random)));
        // The kill comes before stop, so it may land in the middle of a write; the writer then
        // fails its next request and ends.
        EXPECT_TRUE(backend.kill()) << "the back end ended on its own";
        stop = true;
        writer.join();
    }
    // Too few acknowledged writes would let the check below pass without proving anything.
    ASSERT_GT(acknowledged.size(), 100u) << "too few writes got through to mean anything";

    Database database(db.string());
    // SQLite's own structural check: a single row "ok" means the file is not damaged.
    auto check = database.prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.text(0), "ok");
    size_t missing = 0;
    // Every acknowledged code must still be found after all the kills.
    for (const auto& code : acknowledged)
        if (!MapPointStore::find(database, code)) ++missing;
    EXPECT_EQ(missing, 0u) << "of " << acknowledged.size() << " acknowledged writes";
}

// A shop of the file with a token of its own, written before the back end first starts.
struct NoticeShop {
    int64_t id = 0;
    std::string code, token;
};

// Creates the shop, or falls back to the id already stored for the phone when create gives none,
// and 0 if both fail. It then inserts a token row directly, so requests can authenticate without a
// login.
NoticeShop prepareNoticeShop(Database& db, const std::string& phone) {
    ShopStore::NewShop shop;
    shop.phone = phone;
    shop.password = "111111";
    NoticeShop out;
    out.id = ShopStore::create(db, shop, 0).value_or(ShopStore::idForPhone(db, phone).value_or(0));
    out.code = ShopStore::qrcode(db, out.id);
    out.token = "kill-test-" + phone;
    // Creation time in seconds since the epoch, with a fraction, stored with the token.
    double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    db.prepare("INSERT INTO tokens (token, shop_id, created) VALUES (?, ?, ?)").bindAll(out.token, out.id, now).run();
    return out;
}

// A multipart upload of one picture to the shop's notices, authenticated by shop code and token.
httplib::Result uploadNotice(httplib::Client& client, const NoticeShop& shop, const std::string& picture) {
    return client.Post("/api/KXShopNotice", httplib::MultipartFormDataItems{{"shopcode", shop.code, "", ""},
                                                                            {"token", shop.token, "", ""},
                                                                            {"file", picture, "0.jpg", "image/jpeg"}});
}

// A write is acknowledged only by a 200 response whose body reports retvalue 0.
bool acknowledged(const httplib::Result& res) {
    return res && res->status == 200 && res->body.find("\"retvalue\":0") != std::string::npos;
}

// Picture bytes unique to each tag, so a stored image can be traced back to the upload that made
// it; the tag sits after a fixed three-byte header and before 2048 bytes of padding.
std::string noticePicture(const std::string& tag) { return "\xFF\xD8\xFF" + tag + std::string(2048, 'x'); }

// The first column of the first row, or -1 when the query returns no row.
int64_t countOf(Database& db, const char* sql) {
    auto st = db.prepare(sql);
    return st.step() ? st.integer(0) : -1;
}

// Twelve clients add notices to one shop and add and delete them in another while the back end
// is killed 100 times: a notice and its picture are never written or removed one without the other.
TEST(BackendFault, KilledDuringNoticeUploadsAndDeletesLeavesNoOrphanAndLosesNoAcknowledgedWrite) {
    TestDataFolder data;
    auto file = data.path() / "backend.sqlite";
    NoticeShop keeper, deleter;
    {
        Database db(file.string());
        BackendSchema::create(db);
        DemoSeed::seed(db, 0);
        keeper = prepareNoticeShop(db, DemoSeed::kPhone);
        deleter = prepareNoticeShop(db, "13900000001");
    }
    std::mutex mutex;
    std::vector<std::string> kept;  // tags of acknowledged uploads to the keeper
    std::vector<std::pair<int64_t, std::string>> deleted;  // acknowledged deletes: id, picture name
    std::mt19937 random(2323);
    std::uniform_int_distribution<int> delayMillis(20, 80);
    for (int kill = 0; kill < 100; ++kill) {
        BackendProcess backend(file);
        ASSERT_GT(backend.port(), 0) << "the back end did not start after kill " << kill;
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        // Even-numbered clients only upload to the keeper. Odd ones upload to the deleter, fetch
        // its first notice and delete it, so deletes race with uploads and kills.
        for (int c = 0; c < 12; ++c) {
            clients.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", backend.port());
                // A connection the full accept queue dropped is tried again at once, not after
                // the system's one-second SYN retry.
                client.set_connection_timeout(0, 50000);
                client.set_read_timeout(1);
                for (int n = 0; !stop; ++n) {
                    std::string tag = std::to_string(kill) + "-" + std::to_string(c) + "-" + std::to_string(n);
                    if (c % 2 == 0) {
                        auto res = uploadNotice(client, keeper, noticePicture(tag));
                        // No response: the loop tries again with a new tag until stop.
                        if (!res) continue;
                        std::lock_guard lock(mutex);
                        if (acknowledged(res)) kept.push_back(tag);
                        continue;
                    }
                    if (!uploadNotice(client, deleter, noticePicture(tag))) continue;
                    // Asks for the first notice only, indexes 1 to 1.
                    auto page = client.Post("/api/SelectNotice", httplib::Params{{"token", deleter.token},
                                                                                 {"startIndex", "1"},
                                                                                 {"endIndex", "1"}});
                    if (!page) continue;
                    // Parsed with exceptions off, so a body that is not JSON simply fails the
                    // array check.
                    auto rows = base::Json::parse(page->body, nullptr, false)["msg"];
                    if (!rows.is_array() || rows.empty()) continue;
                    std::string id = rows[0].value("snid", ""), picture = rows[0].value("snimage", "");
                    auto res = client.Post("/api/DeleteNotice", httplib::Params{{"token", deleter.token}, {"snid", id}});
                    if (!res) continue;
                    std::lock_guard lock(mutex);
                    // The deleted notice's id and picture name are recorded only when the delete
                    // is acknowledged; both must be absent at the end.
                    if (acknowledged(res)) deleted.emplace_back(std::stoll(id), picture);
                }
            });
        }
        // 20 to 80 ms of traffic before each kill.
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMillis(random)));
        EXPECT_TRUE(backend.kill()) << "the back end ended on its own";
        stop = true;
        for (auto& t : clients) t.join();
    }
    EXPECT_GT(kept.size(), 100u) << "too few uploads got through to mean anything";
    EXPECT_GT(deleted.size(), 5u) << "too few deletes got through to mean anything";

    // Straight from the file as the last kill left it, before any start could tidy up.
    Database db(file.string());
    auto check = db.prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.step());
    EXPECT_EQ(check.text(0), "ok");
    // Shop pictures that no notice refers to, leaving out those an order uses. substr from
    // character 12 drops the 11-character "Image/shop/" prefix so the name can be compared with
    // notices.image.
    EXPECT_EQ(countOf(db, "SELECT COUNT(*) FROM images WHERE path LIKE 'Image/shop/%' "
                          "AND substr(path, 12) NOT IN (SELECT image FROM notices) "
                          "AND path NOT IN (SELECT showimg FROM orders)"),
              0)
        << "pictures without their notice";
    // The reverse check: notices whose picture row is missing.
    EXPECT_EQ(countOf(db, "SELECT COUNT(*) FROM notices WHERE 'Image/shop/' || image NOT IN (SELECT path FROM images)"), 0)
        << "notices without their picture";

    std::set<std::string> keptPictures;
    // The picture bytes of every notice the keeper still has.
    auto pictures = db.prepare("SELECT i.data FROM notices n JOIN images i ON i.path = 'Image/shop/' || n.image "
                               "WHERE n.shop_id = ?");
    pictures.bind(1, keeper.id);
    while (pictures.step()) keptPictures.insert(pictures.blob(0));
    size_t lost = 0;
    // An acknowledged upload counts as lost if its unique picture bytes appear in none of them.
    for (const auto& tag : kept) lost += keptPictures.count(noticePicture(tag)) == 0;
    EXPECT_EQ(lost, 0u) << "of " << kept.size() << " acknowledged uploads";
    size_t back = 0;
    for (const auto& [id, picture] : deleted) {
        auto notice = db.prepare("SELECT 1 FROM notices WHERE id = ?");
        notice.bind(1, id);
        auto image = db.prepare("SELECT 1 FROM images WHERE path = ?");
        image.bind(1, "Image/shop/" + picture);
        // An acknowledged delete counts as undone if either the notice or its picture is still
        // present.
        back += notice.step() || image.step();
    }
    EXPECT_EQ(back, 0u) << "of " << deleted.size() << " acknowledged deletes";
}

// This time the back end runs in this process, so heapInUse measures the server's allocations
// together with the clients'.
TEST(BackendFault, FiftyParallelClientsKeepItsMemoryFlat) {
    TestDataFolder data;
    Backend backend(BackendConfig::fromBundle());
    ASSERT_TRUE(backend.start((data.path() / "backend.sqlite").string(), 0)) << backend.error();
    const int port = backend.port();
    // 50 clients × 200 requests = 10000 in all; the warm-up takes a quarter of each client's
    // share.
    constexpr int kClients = 50, kRequests = 200;
    std::atomic<int> answered{0}, failed{0};
    std::mutex mutex;
    std::vector<std::string> failures;
    auto round = [&](int from, int to) {
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&, c] {
                CurlClient client(port);
                for (int r = from; r < to; ++r) {
                    std::string point = httplib::detail::params_to_query_str(
                        pointForm("P" + std::to_string(c) + "-" + std::to_string(r)));
                    // Cycles through four kinds of request: two GETs, a login post with
                    // meaningless fields, and a point create with a unique code.
                    long status = r % 4 == 0   ? client.get("/cn/lookup?id=1")
                                  : r % 4 == 1 ? client.get("/api/KXShopNews/11")
                                  : r % 4 == 2 ? client.post("/api/Login", "account=1&password=2&sign=3")
                                               : client.post("/geodata/v3/poi/create", point);
                    // Any answer below 500 counts, 401 or 404 included, since this test is about
                    // staying up and not about success; a transport failure (0) and any 5xx count
                    // as failures.
                    if (status > 0 && status < 500) {
                        ++answered;
                    } else {
                        ++failed;
                        std::lock_guard lock(mutex);
                        failures.push_back(client.error() + " on request " + std::to_string(r % 4));
                    }
                }
            });
        }
        for (auto& t : clients) t.join();
    };
    round(0, kRequests / 4);  // warm-up: pools, caches and the database pages settle
    const size_t warmHeap = heapInUse();
    // The remaining 150 requests per client, 7500 in all, measured against the heap after the
    // warm-up.
    round(kRequests / 4, kRequests);
    const size_t finalHeap = heapInUse();
    EXPECT_EQ(answered.load(), kClients * kRequests);
    EXPECT_EQ(failed.load(), 0) << (failures.empty() ? std::string() : failures.front() + " ... " + failures.back());
    // Three times as many requests again must not grow it by more than 2 MiB (under 300 bytes a
    // request).
    const long growthKiB = (static_cast<long>(finalHeap) - static_cast<long>(warmHeap)) / 1024;
    EXPECT_LT(growthKiB, 2 * 1024) << "heap " << warmHeap / 1024 << " KiB after warm-up, " << finalHeap / 1024
                                   << " KiB after all";
    // Printed even on success, so the numbers can be compared across runs.
    std::printf("back end heap: %zu KiB after warm-up, %zu KiB after %d requests\n", warmHeap / 1024,
                finalHeap / 1024, kClients * kRequests);
}

}  // namespace
