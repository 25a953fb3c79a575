#pragma once
#include <functional>
#include <string>
#include <string_view>

// Signing service, and text measuring for row heights and label sizes (the same engine the
// renderer draws with).
class DicModel {
public:
    // Lower-case hexadecimal MD5 of the text's UTF-8 bytes up to its first NUL.
    static std::string md5(std::string_view text);

    // Calls the block once, synchronously, with the sign of a canonical string.
    static void NSString(std::string_view canonical, const std::function<void(const std::string& sign)>& completionBlock);

    using SizeBlock = std::function<void(double width, double height)>;
    // Calls the block once, synchronously, with the size of the text on one line in
    // "HelveticaNeue" of that size.
    static void NSString(const std::string& text, double fontSize, const SizeBlock& completionBlock);
    // Calls the block once, synchronously, with the size the text needs wrapped at `width`
    // (unlimited height) in the system font of that size.
    static void NSString(const std::string& text, double fontSize, double width, const SizeBlock& completionBlock);
};
