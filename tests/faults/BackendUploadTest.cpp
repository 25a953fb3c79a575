// Uploads to the demo back end as the app sends them (libcurl, the text fields first, then the
// picture, no go-ahead asked for): every refusal is an envelope the app reads, a refused picture
// is never kept, and forty maximal uploads at once stay within a few hundred MiB of heap.
#include "backend/DemoImages.h"
#include "backend/ImageStore.h"
#include "tests/backend/BackendFixture.h"
#include "tests/support/HeapInUse.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct Part {
    const char* name;
    std::string_view value;
};

struct Answer {
    CURLcode code = CURLE_OK;
    std::string body;
    base::Json json() const { return base::Json::parse(body, nullptr, false); }
};

// A multipart POST of `parts` in their order, the part "file" read from its value in place.
// `askGoAhead`: "Expect: 100-continue", as other clients send before a large body.
Answer curlPost(int port, const std::string& path, const std::vector<Part>& parts, bool askGoAhead = false) {
    Answer answer;
    CURL* easy = curl_easy_init();
    curl_mime* mime = curl_mime_init(easy);
    std::vector<std::string_view> files;
    files.reserve(parts.size());
    for (const auto& part : parts) {
        curl_mimepart* field = curl_mime_addpart(mime);
        curl_mime_name(field, part.name);
        if (std::string_view(part.name) != "file") {
            curl_mime_data(field, part.value.data(), part.value.size());
            continue;
        }
        files.push_back(part.value);
        curl_mime_filename(field, "1.png");
        curl_mime_type(field, "image/jpeg");
        curl_mime_data_cb(
            field, static_cast<curl_off_t>(part.value.size()),
            +[](char* buffer, size_t size, size_t items, void* arg) -> size_t {
                auto* rest = static_cast<std::string_view*>(arg);
                size_t n = std::min(size * items, rest->size());
                std::memcpy(buffer, rest->data(), n);
                rest->remove_prefix(n);
                return n;
            },
            nullptr, nullptr, &files.back());
    }
    std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
    curl_slist* headers = curl_slist_append(nullptr, askGoAhead ? "Expect: 100-continue" : "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer.body);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t n, void* body) {
        static_cast<std::string*>(body)->append(data, size * n);
        return size * n;
    });
    answer.code = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    return answer;
}

// A JPEG's signature and `bytes` in all.
std::string pictureOf(size_t bytes) {
    std::string picture(bytes, 'x');
    picture.replace(0, 3, "\xFF\xD8\xFF");
    return picture;
}

class BackendUploadTest : public BackendFixture {
protected:
    Answer upload(const std::string& path, const std::string& token, const std::string& shopCode,
                  const std::string& picture) {
        return curlPost(backend->port(), path, {{"shopcode", shopCode}, {"token", token}, {"file", picture}});
    }
};

TEST_F(BackendUploadTest, EveryRefusalIsAnEnvelopeAndNormalUploadsGoThrough) {
    const std::string token = demoToken(), code = DemoSeed::kShopCode;
    const std::string photo = DemoImages::tileJpeg(30), largest = pictureOf(ImageStore::kMaxUpload),
                      tooLarge = largest + "x", farTooLarge = largest + largest;
    struct Case {
        const char* what;
        std::vector<Part> parts;
        const char* refusal;  // none: stored
        bool askGoAhead = false;
    } cases[] = {
        {"a photo", {{"shopcode", code}, {"token", token}, {"file", photo}}, nullptr},
        {"the largest picture", {{"shopcode", code}, {"token", token}, {"file", largest}}, nullptr},
        {"a picture a byte too large", {{"shopcode", code}, {"token", token}, {"file", tooLarge}}, "图片太大了"},
        // Refused from its length, unread: a client sending it unasked may lose the answer.
        {"a body far too large", {{"shopcode", code}, {"token", token}, {"file", farTooLarge}}, "图片太大了", true},
        {"an unknown token", {{"shopcode", code}, {"token", "0123abcd"}, {"file", largest}}, "登录失效,请重新登录!"},
        {"no token", {{"shopcode", code}, {"file", photo}}, "登录失效,请重新登录!"},
        {"a token after the picture", {{"shopcode", code}, {"file", photo}, {"token", token}}, "登录失效,请重新登录!"},
        {"another shop's code", {{"shopcode", "MV00000002"}, {"token", token}, {"file", largest}}, "店铺编号不符"},
        {"no picture", {{"shopcode", code}, {"token", token}}, "请选择要上传的图片"},
    };
    for (const char* path : {"/api/UpdateKXShoppic", "/api/KXShopNotice"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path) + ": " + c.what);
            auto answer = curlPost(backend->port(), path, c.parts, c.askGoAhead);
            ASSERT_EQ(answer.code, CURLE_OK) << curl_easy_strerror(answer.code);
            auto json = answer.json();
            EXPECT_EQ(json.value("retvalue", 1), c.refusal ? -1 : 0) << answer.body;
            if (c.refusal) {
                EXPECT_EQ(json.value("msg", ""), c.refusal);
            }
        }
    }
}

// Forms are small and say how long they are; a longer one, or one without a length, is refused
// before it is read.
TEST_F(BackendUploadTest, FormBodiesAreBounded) {
    auto login = [&](const std::string& body, bool chunked) {
        httplib::Headers headers;
        if (chunked) headers.emplace("Transfer-Encoding", "chunked");
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", body.size());
        std::string sent = chunked ? size + body + "\r\n0\r\n\r\n" : body;
        auto res = client->Post("/api/Login", headers, sent, "application/x-www-form-urlencoded");
        return res ? base::Json::parse(res->body, nullptr, false) : base::Json();
    };
    EXPECT_EQ(login("account=1&password=2&sign=3", false)["msg"], "签名错误");
    EXPECT_EQ(login("account=" + std::string(70 * 1024, '1'), false)["msg"], "请求内容过长");
    EXPECT_EQ(login("account=1&password=2&sign=3", true)["msg"], "请求缺少内容长度");
}

// Forty maximal uploads at once, the heap sampled throughout: each holds its picture once and
// only while it is taken in; with an unknown token none is kept at all. The connections open
// 5 ms apart: the HTTP library's accept queue holds five, and a burst of fresh connections each
// sending megabytes at once has some reset there.
TEST_F(BackendUploadTest, FortyMaximalUploadsAtOnceStayWithinTheirPictures) {
    constexpr int kUploads = 40;
    const std::string token = demoToken(), picture = pictureOf(ImageStore::kMaxUpload);
    for (const std::string& sent : {std::string("0123abcd"), token}) {
        SCOPED_TRACE(sent == token ? "the shop's token" : "an unknown token");
        const size_t before = heapInUse();
        std::atomic<size_t> peak{before};
        std::atomic<bool> running{true};
        std::thread sampler([&] {
            while (running) {
                size_t now = heapInUse();
                size_t seen = peak.load();
                while (now > seen && !peak.compare_exchange_weak(seen, now)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        std::atomic<int> stored{0}, refused{0};
        std::mutex mutex;
        std::vector<std::string> failures;
        std::vector<std::thread> clients;
        for (int i = 0; i < kUploads; ++i)
            clients.emplace_back([&, i] {
                std::this_thread::sleep_for(std::chrono::milliseconds(5 * i));
                auto answer = upload("/api/KXShopNotice", sent, DemoSeed::kShopCode, picture);
                auto json = answer.json();
                if (json.is_object()) {
                    ++(json.value("retvalue", 1) == 0 ? stored : refused);
                    return;
                }
                std::lock_guard lock(mutex);
                failures.push_back(std::string(curl_easy_strerror(answer.code)) + " " + answer.body.substr(0, 80));
            });
        for (auto& client : clients) client.join();
        running = false;
        sampler.join();
        for (const auto& failure : failures) ADD_FAILURE() << failure;
        const double peakMiB = static_cast<double>(peak.load() - before) / (1024 * 1024);
        std::printf("forty %s uploads of %zu bytes: heap peak %.0f MiB over %.0f MiB before\n",
                    sent == token ? "good" : "refused", picture.size(), peakMiB,
                    static_cast<double>(before) / (1024 * 1024));
        if (sent == token) {
            EXPECT_EQ(stored.load(), kUploads);
            EXPECT_LT(peakMiB, 300);
        } else {
            EXPECT_EQ(refused.load(), kUploads);
            EXPECT_LT(peakMiB, 32);  // not forty pictures
        }
    }
}

}  // namespace
