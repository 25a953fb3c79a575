#include "tests/support/SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Lets unique_ptr release a handle through the OpenSSL free function given as a template argument.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using PKeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

bool addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is both subject and issuer, so the "hash" key identifier and the other
    // extensions are computed against itself.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores its own copy, so this extension is freed whether or not adding it
    // succeeded.
    X509_EXTENSION_free(ext);
    return ok;
}

bool writePem(const std::filesystem::path& path, const std::function<int(BIO*)>& write) {
    BioPtr bio(BIO_new_file(path.c_str(), "w"));
    // Succeeds only if the file opens and the PEM routine returns 1. A file that cannot be opened
    // fails without calling write.
    return bio && write(bio.get()) == 1;
}

}  // namespace

SelfSignedCertificate::SelfSignedCertificate() {
    std::string pattern = (std::filesystem::temp_directory_path() / "morvela-cert-XXXXXX").string();
    // mkdtemp fills in XXXXXX in place, which is why a mutable string buffer is used. On failure
    // folder_ stays empty, so the destructor deletes nothing.
    if (!mkdtemp(pattern.data())) return;
    folder_ = pattern;
    certPath_ = folder_ / "cert.pem";
    keyPath_ = folder_ / "key.pem";

    PKeyPtr key(EVP_EC_gen("P-256"));
    X509Ptr cert(X509_new());
    if (!key || !cert) return;
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the eight packed bytes non-negative in a 64-bit long, and so
    // keeps the serial positive.
    serial[0] &= 0x7F;
    long serialNumber = 0;
    for (unsigned char byte : serial) serialNumber = (serialNumber << 8) | byte;
    // The value 2 marks an X.509 v3 certificate, which is the version that carries the extensions
    // added below.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serialNumber);
    // Valid from an hour before now until a day after, so small clock differences do not reject
    // it.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                               -1, 0);
    X509_set_issuer_name(cert.get(), name);
    if (!addExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign") ||
        !addExtension(cert.get(), NID_subject_key_identifier, "hash") ||
        !addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1")) {
        return;
    }
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return;
    // The key file is written only if the certificate file was, and valid_ is set only when both
    // are written.
    valid_ = writePem(certPath_, [&](BIO* bio) { return PEM_write_bio_X509(bio, cert.get()); }) &&
             writePem(keyPath_, [&](BIO* bio) {
                 return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
             });
}

SelfSignedCertificate::~SelfSignedCertificate() {
    if (folder_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}
