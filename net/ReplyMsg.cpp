/*
 * Finds "msg" and returns a reference to it.
 */
#include "net/ReplyMsg.h"

const base::Json& ReplyMsg::of(const base::Json& answer) {
    // A static null value gives a lasting reference when nothing is found.
    static const base::Json none;
    if (!answer.is_object()) return none;
    auto msg = answer.find("msg");
    return msg == answer.end() ? none : *msg;
}
