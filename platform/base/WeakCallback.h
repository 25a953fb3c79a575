#pragma once
#include <functional>
#include <memory>
#include <utility>

namespace base {

// A callback bound to an owner it holds weakly: a member function or a callable taking the
// owner first, run only while the owner lives; once the owner is gone the call does nothing.
//
//   button->setAction(base::WeakCallback::bind(sharedAs<Screen>(), &Screen::reload));
//   alert(base::WeakCallback::bind(weakSelf, [](Screen& s) { s.list_.begin(); }));
//
// An owner made by `std::shared_ptr` is held by a local strong reference for the length of the
// call, so the call may drop the last other reference to it; one reached through a
// `WeakAnchor` is not kept alive that way.
class WeakCallback {
public:
    template <class T, class F>
    static auto bind(std::weak_ptr<T> owner, F f) {
        return [owner = std::move(owner), f = std::move(f)](auto&&... args) {
            if (auto self = owner.lock()) std::invoke(f, *self, std::forward<decltype(args)>(args)...);
        };
    }
    template <class T, class F>
    static auto bind(const std::shared_ptr<T>& owner, F f) {
        return bind(std::weak_ptr<T>(owner), std::move(f));
    }
};

}  // namespace base
