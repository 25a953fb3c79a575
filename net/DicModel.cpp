/*
 * Hands an MD5 sign or a measured text size to a block, synchronously. A null block returns at
 * once and nothing is computed. Both measurers return the size as width and height.
 */
#include "net/DicModel.h"

#include "net/NSStringMD5.h"
#include "platform/ui/TextMeasure.h"

// Delegates to NSStringMD5, so the text is cut at its first NUL before digesting.
std::string DicModel::md5(std::string_view text) {
    return NSStringMD5::MD5(text);
}

void DicModel::NSString(std::string_view canonical, const std::function<void(const std::string&)>& completionBlock) {
    if (!completionBlock) return;
    completionBlock(md5(canonical));
}

void DicModel::NSString(const std::string& text, double fontSize, const SizeBlock& completionBlock) {
    if (!completionBlock) return;
    // One-line size in a named font. The wrapped variant below uses the system font and a fixed
    // width instead.
    auto size = ui::TextMeasure::sizeOneLine(text, ui::Font::named("HelveticaNeue", fontSize));
    completionBlock(size.width, size.height);
}

void DicModel::NSString(const std::string& text, double fontSize, double width, const SizeBlock& completionBlock) {
    if (!completionBlock) return;
    auto size = ui::TextMeasure::boundingSize(text, ui::Font::systemFont(fontSize), width);
    completionBlock(size.width, size.height);
}
