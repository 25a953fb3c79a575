#pragma once
#include <functional>
#include <string>
#include <string_view>

// Signing service. Text measuring for row heights joins here with the UI layer:
// NSString(text, fontSize, block) and NSString(text, fontSize, width, block).
class DicModel {
public:
    // Lower-case hexadecimal MD5 of the text's UTF-8 bytes up to its first NUL.
    static std::string md5(std::string_view text);

    // Calls the block once, synchronously, with the sign of a canonical string.
    static void NSString(std::string_view canonical, const std::function<void(const std::string& sign)>& completionBlock);
};
