// Cipher texts from outside, on both sides: the app's decryption and the back end's.
#include "backend/BackendCrypto.h"
#include "fuzz/FuzzInput.h"
#include "net/SecureHelper.h"
#include "platform/base/Bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text = fuzzText(data, size);
    (void)SecureHelper::decryptWithContext(text);
    (void)BackendCrypto::decrypt(text, base::Bundle::main().stringForKey("CipherKey"));
    (void)BackendCrypto::verifyPassword("123456", text);
    return 0;
}
