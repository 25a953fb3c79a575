#include "net/DicModel.h"

#include "net/NSStringMD5.h"

std::string DicModel::md5(std::string_view text) {
    return NSStringMD5::MD5(text);
}

void DicModel::NSString(std::string_view canonical, const std::function<void(const std::string&)>& completionBlock) {
    if (!completionBlock) return;
    completionBlock(md5(canonical));
}
