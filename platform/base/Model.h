#pragma once
#include "platform/base/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace base {

// The JSON-to-model mapper. A model declares its key map once:
//
//   struct OrderModel : base::Model<OrderModel> {
//       std::optional<std::string> O_osn;
//       int O_orderState = 0;
//       static const base::KeyMap<OrderModel>& keyMap() {
//           static const base::KeyMap<OrderModel> map{{"osn", &OrderModel::O_osn},
//                                                     {"orderstate", &OrderModel::O_orderState}};
//           return map;
//       }
//   };
//   std::shared_ptr<OrderModel> m = OrderModel::fromJson(answer);  // nullptr unless an object
//
// Every property is optional: a missing key, null or a value of the wrong kind leaves the
// default. Numbers come from numbers or numeric text, text from text or numbers (0 reads as
// "0"), bool from bool or number. Answer keys may be dotted paths ("msg.latitude").
template <class T>
struct KeyMapEntry {
    using Member = std::variant<std::optional<std::string> T::*, int T::*, long long T::*, float T::*,
                                double T::*, bool T::*, Json T::*>;
    std::string key;
    Member member;
    template <class M>
    KeyMapEntry(std::string k, M T::*m) : key(std::move(k)), member(m) {}
};

template <class T>
using KeyMap = std::vector<KeyMapEntry<T>>;

class ModelValue {
public:
    // The value at a dotted path, or nullptr.
    static const Json* lookup(const Json& object, const std::string& path);
    static void assign(std::optional<std::string>& out, const Json& v);
    static void assign(int& out, const Json& v);
    static void assign(long long& out, const Json& v);
    static void assign(float& out, const Json& v);
    static void assign(double& out, const Json& v);
    static void assign(bool& out, const Json& v);
    static void assign(Json& out, const Json& v);
};

template <class T>
struct Model {
    static std::shared_ptr<T> fromJson(const Json& value) {
        if (!value.is_object()) return nullptr;
        auto model = std::make_shared<T>();
        for (const auto& entry : T::keyMap()) {
            const Json* v = ModelValue::lookup(value, entry.key);
            if (!v || v->is_null()) continue;
            std::visit([&](auto member) { ModelValue::assign((*model).*member, *v); }, entry.member);
        }
        return model;
    }
    static std::shared_ptr<T> fromJson(const Json* value) { return value ? fromJson(*value) : nullptr; }
};

}  // namespace base
