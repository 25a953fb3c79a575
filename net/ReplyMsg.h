#pragma once
#include "platform/base/Json.h"

#include <memory>
#include <vector>

// The payload of an answer: the envelope's "msg" read into the screen's models, one way for
// every screen. A missing or mistyped "msg" gives no model, never an error.
class ReplyMsg {
public:
    // The answer's "msg"; null when the answer is no object or has none.
    static const base::Json& of(const base::Json& answer);

    // "msg" as one model; nullptr unless it is an object.
    template <class T>
    static std::shared_ptr<T> model(const base::Json& answer) {
        return T::fromJson(of(answer));
    }

    // Each object of a "msg" array as a model, in answer order; other elements are skipped,
    // and a "msg" that is no array gives none.
    template <class T>
    static std::vector<std::shared_ptr<T>> models(const base::Json& answer) {
        std::vector<std::shared_ptr<T>> list;
        const base::Json& msg = of(answer);
        if (!msg.is_array()) return list;
        for (const auto& element : msg)
            if (auto model = T::fromJson(element)) list.push_back(std::move(model));
        return list;
    }
};
