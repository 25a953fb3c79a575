#include "shop/TrendModel.h"

#include "net/Address.h"
#include "platform/services/HttpClient.h"

const base::KeyMap<TrendModel>& TrendModel::keyMap() {
    static const base::KeyMap<TrendModel> map{{"snimage", &TrendModel::T_snimage}, {"snid", &TrendModel::T_snid}};
    return map;
}

std::string TrendModel::pictureURL(const std::string& snimage) {
    // The name comes from the back end: encoded, it stays one path segment of the address.
    std::string name = snimage == "." || snimage == ".." ? std::string() : services::HttpClient::percentEncode(snimage);
    return Address::backend("Image/shop/" + name);
}
