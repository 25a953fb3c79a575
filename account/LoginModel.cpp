/*
 * Maps the login answer's dotted JSON paths onto LoginModel's fields for base::Model's reader. The
 * shop fields sit under "msg" and the token at the top level.
 */
#include "account/LoginModel.h"

const base::KeyMap<LoginModel>& LoginModel::keyMap() {
    // Built once, on the first call, and shared by every later read.
    static const base::KeyMap<LoginModel> map{
        {"msg.latitude", &LoginModel::L_Latitude},
        {"msg.longitude", &LoginModel::L_Longitude},
        {"msg.shopid", &LoginModel::L_shopid},
        {"token", &LoginModel::L_token},
        {"msg.picture", &LoginModel::L_picture},
        {"msg.shopname", &LoginModel::L_shopname},
        {"msg.qrcode", &LoginModel::L_qrcode},
        {"msg.shopphone", &LoginModel::L_shopphone},
        {"msg.goldsalesman", &LoginModel::L_goldsalesman},
        {"msg.goldsalesmanphone", &LoginModel::L_goldsalesmanphone},
        {"msg.shopbio", &LoginModel::L_shopbio},
        {"msg.shopaddress", &LoginModel::L_shopaddress},
        {"msg.contactsname", &LoginModel::L_contactsname},
    };
    return map;
}
