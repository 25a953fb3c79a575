#pragma once
#include <string>
#include <string_view>

// The string digest behind every per-user key.
class NSStringMD5 {
public:
    // Lower-case hexadecimal MD5 (32 characters) of the text's UTF-8 bytes up to its first NUL.
    static std::string MD5(std::string_view text);
};
