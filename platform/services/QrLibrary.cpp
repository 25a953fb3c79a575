/*
 * Opens the QR reader module and resolves its one entry point, morvela_qr_read. load() searches
 * the candidate places once, through a function-local static, and keeps the result for the life of
 * the process. That includes a null result, so a failed open is logged once and never retried.
 */
#include "platform/services/QrLibrary.h"

#include "platform/base/Log.h"
#include "platform/base/SharedLibrary.h"

namespace services {

std::unique_ptr<QrLibrary> QrLibrary::open(const std::vector<std::filesystem::path>& candidates, std::string& error) {
    auto qr = base::SharedLibrary::openFirst<QrLibrary>(
        candidates, [](base::SharedLibrary& library, QrLibrary& table) { library.resolve("morvela_qr_read", table.read); },
        error);
    // When no candidate reports an error, such as with an empty list, this gives the caller a
    // reason.
    if (!qr && error.empty()) error = "no place to look for " + std::string(fileName);
    return qr;
}

const QrLibrary* QrLibrary::load() {
    static const std::unique_ptr<QrLibrary> qr = [] {
#ifdef MORVELA_QR_MODULE
        const char* built = MORVELA_QR_MODULE;
#else
        const char* built = nullptr;
#endif
        std::string error;
        auto opened = open(base::SharedLibrary::modulePlaces(fileName, built), error);
        if (!opened) base::Log::write("QrDecoder: no QR reader, nothing will be decoded: " + error);
        return opened;
    }();
    return qr.get();
}

}  // namespace services
