#include "platform/services/QrLibrary.h"

#include "platform/base/Bundle.h"
#include "platform/base/Log.h"
#include "platform/base/SharedLibrary.h"

namespace services {

std::unique_ptr<QrLibrary> QrLibrary::open(const std::vector<std::filesystem::path>& candidates, std::string& error) {
    error.clear();
    for (const auto& path : candidates) {
        base::SharedLibrary library(path.c_str());
        auto qr = std::make_unique<QrLibrary>();
        library.resolve("morvela_qr_read", qr->read);
        if (library.ok()) return qr;
        error += (error.empty() ? "" : "; ") + library.error();
    }
    if (error.empty()) error = "no place to look for " + std::string(fileName);
    return nullptr;
}

const QrLibrary* QrLibrary::load() {
    static const std::unique_ptr<QrLibrary> qr = [] {
        std::vector<std::filesystem::path> candidates{base::Bundle::executableDir() / fileName};
#ifdef MORVELA_QR_MODULE
        candidates.emplace_back(MORVELA_QR_MODULE);
#endif
        std::string error;
        auto opened = open(candidates, error);
        if (!opened) base::Log::write("QrDecoder: no QR reader, nothing will be decoded: " + error);
        return opened;
    }();
    return qr.get();
}

}  // namespace services
