// Raw request bytes through the demo back end's request parsing and every route, without a
// socket: the server reads the request from memory and writes its answer there. One seeded
// database in memory serves every input.
#include "backend/Backend.h"
#include "backend/BackendConfig.h"
#include "backend/BackendContext.h"
#include "backend/BackendSchema.h"
#include "backend/Database.h"
#include "backend/DemoSeed.h"
#include "platform/base/Log.h"

#include <httplib.h>

#include <memory>

namespace {

class MemoryServer : public httplib::Server {
public:
    void answer(const uint8_t* data, size_t size) {
        httplib::detail::BufferStream stream;
        stream.write(reinterpret_cast<const char*>(data), size);
        bool closed = false;
        process_request(stream, true, closed, [](httplib::Request&) {});
    }
};

MemoryServer& server() {
    // Leaked on purpose: the routes refer to the context for the whole run.
    static MemoryServer* instance = [] {
        base::Log::setConsole(false);
        auto* db = new Database(":memory:");
        BackendSchema::create(*db);
        auto* ctx = new BackendContext(*db, BackendConfig::fromBundle());
        DemoSeed::seed(*db, ctx->now());
        auto* s = new MemoryServer();
        Backend::installRoutes(*s, *ctx);
        return s;
    }();
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    server().answer(data, size);
    return 0;
}

// The banners' artwork in the seed fills the font library's caches, which it keeps until the
// process ends: not the routes' leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
