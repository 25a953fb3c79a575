#pragma once
#include <filesystem>
#include <string>

// A throw-away key and self-signed certificate for 127.0.0.1 (subjectAltName IP:127.0.0.1),
// written as PEM files to a fresh temporary folder that goes away with the object. The
// certificate is its own CA, so handing certPath() to a client as a CA file makes it trusted.
class SelfSignedCertificate {
public:
    SelfSignedCertificate();
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    bool isValid() const { return valid_; }
    const std::filesystem::path& certPath() const { return certPath_; }
    const std::filesystem::path& keyPath() const { return keyPath_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path certPath_;
    std::filesystem::path keyPath_;
    bool valid_ = false;
};
