#pragma once
#include "platform/services/qr/QrModule.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace services {

// The QR reader module (libmorvela-qr.so, ZXing inside), opened at the first decode rather
// than with the program: linked in, ZXing was mapped and relocated at every start though only
// the scanner uses it.
class QrLibrary {
public:
    // The module, loaded once (any thread) from beside the executable, else from the build
    // folder that made it; nullptr when neither opens. Why is logged once.
    static const QrLibrary* load();

    // The first of `candidates` that opens and has the entry point; nullptr with `error`
    // (each candidate's failure) when none does.
    static std::unique_ptr<QrLibrary> open(const std::vector<std::filesystem::path>& candidates, std::string& error);

    decltype(&::morvela_qr_read) read = nullptr;

    static constexpr const char* fileName = "libmorvela-qr.so";
};

}  // namespace services
