#pragma once
#include "net/SessionInteger.h"
#include "net/SessionText.h"

#include <string>

// The signed-in merchant as the app keeps it: the user settings every screen shares, by their
// stored keys, and the login password, which lives in the keychain. Screens read and write the
// session here instead of spelling keys.
class Session {
public:
    static constexpr SessionText token{"token"};
    static constexpr SessionText userName{"userName"};
    static constexpr SessionInteger shopId{"shopId"};
    static constexpr SessionText qrcode{"qrcode"};
    static constexpr SessionText shopname{"shopname"};
    static constexpr SessionText picture{"picture"};
    static constexpr SessionText shopphone{"shopphone"};
    static constexpr SessionText shopaddress{"shopaddress"};
    static constexpr SessionText shopbio{"shopbio"};
    static constexpr SessionText contactsname{"contactsname"};
    static constexpr SessionText goldsalesman{"goldsalesman"};
    static constexpr SessionText goldsalesmanphone{"goldsalesmanphone"};
    static constexpr SessionText push{"push"};
    static constexpr SessionText oldversion{"oldversion"};
    // The wallet balance as the last balance answer gave it; the withdrawal reads it as a number.
    static constexpr SessionText balance{"balance"};

    // The key the login password had in the plain settings of older versions.
    static constexpr const char* kPasswordKey = "mima";
    // "" when none is stored.
    static std::string password();
    // The empty text removes it, as an empty setting would. A plain copy in the settings goes.
    static void setPassword(const std::string& password);
    static void removePassword();
};
