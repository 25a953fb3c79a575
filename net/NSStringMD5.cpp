#include "net/NSStringMD5.h"

#include "platform/base/Str.h"

#include <nettle/md5.h>

std::string NSStringMD5::MD5(std::string_view text) {
    // The text is digested as a C string, so an embedded NUL ends it.
    text = text.substr(0, text.find('\0'));
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, text.size(), reinterpret_cast<const uint8_t*>(text.data()));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_digest(&ctx, sizeof digest, digest);
    return base::Str::hex(digest, sizeof digest);
}
